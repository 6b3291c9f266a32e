#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The game's persistent store: one small file per key in the data directory, at
// DataDirectory() + "/" + name + "." + extensionName, each holding one value as an MS-NRBF
// stream. No cache: every Save rewrites the file, every Load reads it again.
//
// Save hands the bytes to the store's background writer (SaveStore.h) and returns at once;
// the writer replaces the file atomically (temporary file, fsync, rename) within moments, so
// a crash mid-write leaves the old value readable. A failed write logs one line and leaves
// the file as it was. Load returns the latest value saved under the key, or nullVal for a
// missing, unreadable, foreign or other-type file, and never changes the file.
//
// Stored types: int32_t, float, bool and std::string. One key must keep one type: the same
// name under two types is the same file.
template <class T>
class SaveSystem {
 public:
  static void Save(std::string_view name, const T& value);
  static T Load(std::string_view name, const T& nullVal);

  // Each T has its own switch and extension.
  static inline bool isSaveSystenOn = true; // spelling kept: saved content and callers use it
  static inline std::string extensionName = "vexil";
};

extern template class SaveSystem<int32_t>;
extern template class SaveSystem<float>;
extern template class SaveSystem<bool>;
extern template class SaveSystem<std::string>;

}  // namespace game
