/*
 * Reads and replaces save files through POSIX calls. ReadSaveFile tests the path, opens it and
 * tests the descriptor again before reading in chunks; ReplaceFile fills a temporary file and only
 * then renames it into place. A caller that needs the rename itself to survive a power loss calls
 * SyncDirectory afterwards.
 */
#include "game/flow/SaveFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {
namespace {

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: if 60 of 100 bytes went, the next pass offers the 40 from offset
    // 60.
    done += static_cast<size_t>(n);
  }
  return true;
}

// ENOTDIR means a parent in the path is not a folder, so no file can exist there.
bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

SaveFileRead ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    // stat follows links and gives ENOENT for a dangling one too; lstat sees the link itself,
    // which keeps it from counting as Missing.
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      reason = "a link to nothing";
      return SaveFileRead::Unreadable;
    }
    if (NothingThere(error)) return SaveFileRead::Missing;
    reason = std::strerror(error);
    return SaveFileRead::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return SaveFileRead::Unreadable;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxSaveFileBytes) {
    reason = "larger than a save can be";
    return SaveFileRead::Unreadable;
  }
  // O_NONBLOCK: should the path turn into a FIFO or a device after the test above, the open
  // still returns at once; the second test below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return SaveFileRead::Missing;
    reason = std::strerror(error);
    return SaveFileRead::Unreadable;
  }
  SaveFileRead result = SaveFileRead::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    result = SaveFileRead::Unreadable;
  }
  uint8_t buffer[4096];
  // The file may grow after stat, so the limit is tested again before each chunk is added. An
  // empty file ends as Read with no bytes.
  while (result == SaveFileRead::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      result = SaveFileRead::Unreadable;
    } else if (bytes.size() + static_cast<size_t>(n) > kMaxSaveFileBytes) {
      reason = "larger than a save can be";
      result = SaveFileRead::Unreadable;
    } else if (n == 0) {
      break;
    } else {
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
  }
  ::close(fd);
  if (result != SaveFileRead::Read) bytes.clear();
  return result;
}

bool ReplaceFile(const std::string& path, const std::string& temp, const uint8_t* bytes, size_t size,
                 std::string& error) {
  // O_NOFOLLOW: a planted link at the temporary name must not redirect the write.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  // close stands first so that the descriptor is released even when the write failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    error = "cannot write " + temp + ": " + std::strerror(writeErrno);
    ::unlink(temp.c_str());
    return false;
  }
  // Both names must be on one file system, since rename does not move a file across two.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace game
