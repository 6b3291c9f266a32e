#include "engine/storage/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <sys/file.h>
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)

// Web Locks: held by a promise that never settles, so the tab keeps the lock until it closes.
// A tab that finds it taken queues for it. Without the API (an old browser) every tab saves,
// as before there was a lock. States: 1 waiting, 2 held, 3 held elsewhere (and queued).
EM_JS(int, web_folder_lock_request, (const char* name), {
  var locks = (typeof navigator !== 'undefined' && navigator.locks) ? navigator.locks : null;
  var all = Module['folderLocks'] || (Module['folderLocks'] = []);
  var entry = { state: locks ? 1 : 2 };
  all.push(entry);
  if (!locks) return all.length;
  var lockName = 'smashrunner-saves:' + UTF8ToString(name);
  var hold = function() { entry.state = 2; return new Promise(function() {}); };
  locks.request(lockName, { ifAvailable: true }, function(lock) {
    if (lock) return hold();
    entry.state = 3;
    locks.request(lockName, hold);
    return null;
  });
  return all.length;
});
EM_JS(int, web_folder_lock_state, (int id), {
  var all = Module['folderLocks'] || [];
  return id >= 1 && id <= all.length ? all[id - 1].state : 0;
});

FolderLock::State FolderLock::Take(const std::string& folder, std::string&) {
  // One request per folder and tab: a refused one stays queued and turns into the lock.
  if (webId_ == 0) webId_ = web_folder_lock_request(folder.c_str());
  return Poll();
}

FolderLock::State FolderLock::Poll() {
  if (webId_ == 0) return state_ = State::None;
  switch (web_folder_lock_state(webId_)) {
    case 1: return state_ = State::Waiting;
    case 2: return state_ = State::Held;
    case 3: return state_ = State::HeldElsewhere;
    default: return state_ = State::None;
  }
}

// A tab lets go of the lock by closing; moving to another folder in one tab does not happen
// in play. The request is forgotten so a new folder asks afresh.
void FolderLock::Release() {
  webId_ = 0;
  state_ = State::None;
}

#else

FolderLock::State FolderLock::Take(const std::string& folder, std::string& reason) {
  if (state_ == State::Held) return state_;
  const std::string path = folder + "/" + kFileName;
  // O_NOFOLLOW: a link planted at the name is refused, never followed to a file elsewhere.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = errno == ELOOP ? "it is a link" : errno == EISDIR ? "it is a directory" : std::strerror(errno);
    return state_ = State::Unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "it is not a regular file";
    return state_ = State::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      ::close(fd);
      return state_ = State::HeldElsewhere;
    }
    // A file system without locks: nothing to share it with can be told apart, so it is ours.
  }
  fd_ = fd;
  return state_ = State::Held;
}

FolderLock::State FolderLock::Poll() { return state_; }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the file lets go of the lock
  fd_ = -1;
  state_ = State::None;
}

#endif

}  // namespace eng
