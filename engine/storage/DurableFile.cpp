/*
 * Reads, replaces and cleans up whole files through POSIX calls. ReplaceFile fills a temporary
 * file, which TemporaryName can name, and renames it into place; SyncDirectory then makes the
 * rename itself durable. RemoveTemporaries recognises the same name pattern and deletes what an
 * interrupted replacement left behind.
 */
#include "engine/storage/DurableFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// write may accept only part of the data, so the loop goes on from where it stopped. A signal just
// repeats the call, and a result of 0 counts as failure so the loop cannot spin.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// ENOTDIR means that a parent in the path is not a folder, so no file can exist below it.
bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

std::string TooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

// "<file>.<digits>.tmp", or a name ending in `olderSuffix`.
bool IsTemporaryName(const char* name, std::string_view olderSuffix) {
  const size_t n = std::strlen(name);
  if (!olderSuffix.empty() && n > olderSuffix.size() &&
      std::string_view(name + n - olderSuffix.size()) == olderSuffix)
    return true;
  if (n < 5 || std::strcmp(name + n - 4, ".tmp") != 0) return false;
  // For "a.12.tmp", i starts at 4, steps back over both digits to 2 and finds the dot at index 1.
  // Asking for i > 1 means something must stand before that dot, so ".12.tmp" is not a match.
  size_t i = n - 4;
  size_t digits = 0;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) {
    --i;
    ++digits;
  }
  return digits > 0 && i > 1 && name[i - 1] == '.';
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    // stat follows links, so a dangling one also gives ENOENT; lstat looks at the link itself and
    // tells the two cases apart.
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      reason = "a link to nothing";
      return FileRead::Unreadable;
    }
    if (NothingThere(error)) return FileRead::Missing;
    reason = std::strerror(error);
    return FileRead::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return FileRead::Unreadable;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    reason = TooLarge(maxBytes);
    return FileRead::Unreadable;
  }
  // O_NONBLOCK: should the path turn into a FIFO or a device after the test above, the open
  // still returns at once; the second test below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // The file was there for stat but has been removed since.
    if (error == ENOENT) return FileRead::Missing;
    reason = std::strerror(error);
    return FileRead::Unreadable;
  }
  FileRead result = FileRead::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    result = FileRead::Unreadable;
  }
  // The limit is tested again for each block, as the file may grow after stat. A file of exactly
  // maxBytes passes, and the next read returns 0 and ends the loop.
  uint8_t buffer[4096];
  while (result == FileRead::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      result = FileRead::Unreadable;
    } else if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      reason = TooLarge(maxBytes);
      result = FileRead::Unreadable;
    } else if (n == 0) {
      break;
    } else {
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
  }
  ::close(fd);
  // A failed read hands out no partial contents.
  if (result != FileRead::Read) bytes.clear();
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
  // The data must reach storage before the rename; otherwise a power cut could leave the final
  // name on a file whose bytes were never stored.
  bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  // close stands first in the condition so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    error = "cannot write " + temp + ": " + std::strerror(writeErrno);
    ::unlink(temp.c_str());
    return false;
  }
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

std::string TemporaryName(const std::string& path) { return path + "." + std::to_string(::getpid()) + ".tmp"; }

void RemoveTemporaries(const std::string& folder, std::string_view olderSuffix) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    if (!IsTemporaryName(e->d_name, olderSuffix)) continue;
    // Looked up relative to the open folder and without following links, so a link or a folder
    // with a matching name stays.
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace eng
