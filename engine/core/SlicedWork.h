#pragma once
#include <cstddef>
#include <deque>
#include <functional>

#include "engine/core/Handle.h"

namespace eng {

class Component;
class World;

// Work that can wait until the game has shown its first frame (sounds to synthesize, spare
// copies to build): done piece by piece at the end of the frames after it, at most one slice
// of a time budget per frame, so the first frame comes sooner and no later frame stalls.
// The work must not change the play: a caller that needs a piece before its turn does it at
// once itself.
class SlicedWork {
 public:
  // Time one frame may spend on it. A piece that has started runs to its end, so pieces are
  // kept small.
  static constexpr double kSliceSeconds = 0.004;

  // `piece` does one piece and returns true while more is left. It is dropped, undone, when
  // `owner`'s object is destroyed.
  void Add(Component* owner, std::function<bool()> piece);
  // One slice: pieces in the order they were added, until the budget is spent or nothing is
  // left. `seconds` is the budget (kSliceSeconds in play; tests pass their own).
  void RunSlice(const World& world, double seconds = kSliceSeconds);
  // Everything now, whatever it takes (a tool that needs the finished state).
  void RunAll(const World& world);
  size_t pending() const { return tasks_.size(); }

 private:
  struct Task {
    Component* owner;
    ObjectId ownerId;
    std::function<bool()> piece;
  };
  // False when the task is finished or its owner is gone.
  bool RunPiece(const World& world, Task& task);
  // A deque: a piece may add work while it runs, and the running task must stay in place.
  std::deque<Task> tasks_;
};

}  // namespace eng
