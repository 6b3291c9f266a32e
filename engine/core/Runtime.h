#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

// One engine module's share of the runtime (the log's lines, the template cache, ...).
class RuntimePart {
 public:
  virtual ~RuntimePart() = default;
};

// What one run of the game keeps beyond any World: the content root and the templates read
// from it, the animator controllers and sound clips made once, the log, the platform services,
// the data folder and the game's save store. Each module keeps its part here, made on first use
// and gone with the runtime (the last made goes first), so a new Runtime is a fresh start:
// each test gets one, and nothing has to be put back by hand.
//
// The app makes one, makes it current and hands it to its World. Code that has a world reaches
// it there (World::runtime()); the log, the platform services, the data folder and the save
// store are called from places with no world at hand, and reach Runtime::Current().
class Runtime {
 public:
  Runtime() = default;
  // Its parts go first, while it is still current; then the runtime that was current before
  // it is current again.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The one made current last; before any, one the process keeps for code that runs before
  // the app has made its own (static initialisers, tools that need nothing else).
  static Runtime& Current();
  void MakeCurrent();

  template <class T>
  T& Get() {
    const size_t index = PartIndex<T>();
    if (index < parts_.size() && parts_[index]) return static_cast<T&>(*parts_[index]);
    return static_cast<T&>(Add(index, std::make_unique<T>()));
  }

 private:
  static size_t NextPartIndex();
  template <class T>
  static size_t PartIndex() {
    static const size_t index = NextPartIndex();  // one slot per part type, for every runtime
    return index;
  }
  RuntimePart& Add(size_t index, std::unique_ptr<RuntimePart> part);

  std::vector<std::unique_ptr<RuntimePart>> parts_;  // by part index; null where not made
  std::vector<size_t> made_;                         // part indices in the order they were made
  Runtime* previous_ = nullptr;
};

}  // namespace eng
