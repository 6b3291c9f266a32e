#include "engine/core/FileText.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

bool ReadFileText(const std::string& path, std::string& out, std::string* reason) {
  out.clear();
  auto fail = [&](const char* why) {
    if (reason) *reason = why;
    out.clear();
    return false;
  };
  // O_NONBLOCK: a FIFO at the path opens at once instead of waiting for a writer, and is
  // then refused as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxTextFileBytes) {
    ::close(fd);
    return fail("larger than 64 MiB");
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > kMaxTextFileBytes) {
      ::close(fd);
      return fail("larger than 64 MiB");
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace eng
