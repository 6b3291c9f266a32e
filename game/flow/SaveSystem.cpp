#include "game/flow/SaveSystem.h"

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveStream.h"

namespace game {
namespace {

// Saves are a few dozen bytes; anything far bigger is not ours and is not read into memory.
constexpr size_t kMaxSaveFileBytes = 1u << 20;

std::string KeyPath(const std::string& name, const std::string& extension) {
  return eng::DataDirectory() + "/" + name + "." + extension;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Best effort: the new file is complete either way.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a sibling temporary file, flushes it to storage and renames it over the target,
// so the target always holds either the old bytes or the new ones, never a part.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  // O_NOFOLLOW: a planted link at the temporary name must not redirect the write.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    eng::Logf("SaveSystem: cannot write %s: %s", temp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    eng::Logf("SaveSystem: cannot write %s: %s", temp.c_str(), std::strerror(writeErrno));
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    eng::Logf("SaveSystem: cannot replace %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(eng::DataDirectory());
  return true;
}

// False for a missing, unreadable or oversized file.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  uint8_t buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxSaveFileBytes) {
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return ok;
}

template <class T>
constexpr const char* StoredTypeName() {
  if constexpr (std::is_same_v<T, int32_t>) return "integer";
  if constexpr (std::is_same_v<T, float>) return "float";
  if constexpr (std::is_same_v<T, bool>) return "boolean";
  return "text";
}

}  // namespace

template <class T>
void SaveSystem<T>::Save(const std::string& name, const T& value) {
  if (!isSaveSystenOn) return;
  if constexpr (std::is_same_v<T, std::string>) {
    // A stream text is UTF-8; bytes that are not would be written but never read back.
    if (!IsValidUtf8(value)) {
      eng::Logf("SaveSystem: not saving \"%s\": the text is not valid UTF-8", name.c_str());
      return;
    }
  }
  const std::vector<uint8_t> bytes = EncodeSaveStream(value);
  if (bytes.size() > kMaxSaveFileBytes) {
    eng::Logf("SaveSystem: not saving \"%s\": %zu bytes is more than a save may hold",
              name.c_str(), bytes.size());
    return;
  }
  ReplaceFile(KeyPath(name, extensionName), bytes);
}

template <class T>
T SaveSystem<T>::Load(const std::string& name, const T& nullVal) {
  if (!isSaveSystenOn) return nullVal;
  const std::string path = KeyPath(name, extensionName);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return nullVal;  // a first run has no file: not an error
  T value{};
  if (!DecodeSaveStream(bytes.data(), bytes.size(), value)) {
    eng::Logf("SaveSystem: %s does not hold a saved %s; using the default", path.c_str(),
              StoredTypeName<T>());
    return nullVal;
  }
  return value;
}

template class SaveSystem<int32_t>;
template class SaveSystem<float>;
template class SaveSystem<bool>;
template class SaveSystem<std::string>;

}  // namespace game
