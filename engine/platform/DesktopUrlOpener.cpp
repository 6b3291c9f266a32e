#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

constexpr size_t kMaxUrlLength = 8192;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// For error lines: the URL without anything that could garble the log.
std::string Printable(std::string_view url) {
  std::string out;
  for (size_t i = 0; i < url.size() && i < 200; ++i)
    out += IsControl(static_cast<unsigned char>(url[i])) ? '?' : url[i];
  return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 == url.size()) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (char ch : url)
    if (IsControl(static_cast<unsigned char>(ch))) return false;
  return true;
}

bool DesktopUrlOpener::Open(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Logf("open URL: refused \"%s\" (not a plain URL)", Printable(url).c_str());
    return false;
  }
#ifdef __EMSCRIPTEN__
  Logf("open URL: no desktop handler in this build for \"%s\"", Printable(url).c_str());
  return false;
#else
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  std::string arg(url);
  char* const argv[] = {const_cast<char*>(program_.c_str()), arg.data(), nullptr};
  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    Logf("open URL: cannot start %s: %s", program_.c_str(), std::strerror(errno));
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    close(report[0]);
    close(report[1]);
    Logf("open URL: cannot start %s: %s", program_.c_str(), std::strerror(e));
    return false;
  }
  if (child == 0) {
    // Double fork: the handler is adopted by init, so it never becomes our zombie and we
    // never wait for it.
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
      }
      _exit(0);
    }
    setsid();
    execvp(argv[0], argv);
    int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got;
  do {
    got = read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == ssize_t(sizeof err)) {
    Logf("open URL: cannot start %s: %s", program_.c_str(), std::strerror(err));
    return false;
  }
  return true;
#endif
}

}  // namespace eng
