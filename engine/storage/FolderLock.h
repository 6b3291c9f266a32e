#pragma once
#include <string>

namespace eng {

// The lock that lets one copy of the game at a time save into a data folder.
//
// On the desktop it is flock on "<folder>/saves.lock", held while the file stays open, so a
// copy that dies lets go at once. In the browser every tab shares one storage, and the lock is
// a Web Lock named after the folder: the answer comes a moment later, and a tab turned away
// queues for it, so it gets it as soon as the other tab closes.
class FolderLock {
 public:
  enum class State {
    None,           // not asked for
    Waiting,        // asked for, no answer yet (the browser)
    Held,           // ours
    HeldElsewhere,  // another copy of the game has it
    Unavailable,    // cannot be had at all (the lock file is a directory or a link, no permission)
  };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Asks for the lock of `folder` without waiting; asking again after a refusal tries again.
  // For Unavailable, `reason` says why.
  State Take(const std::string& folder, std::string& reason);
  // The state now: where the answer comes later, it may have arrived since.
  State Poll();
  void Release();

  static constexpr const char* kFileName = "saves.lock";

 private:
  State state_ = State::None;
  [[maybe_unused]] int fd_ = -1;     // the desktop's lock file
  [[maybe_unused]] int webId_ = 0;   // the browser's request
};

}  // namespace eng
