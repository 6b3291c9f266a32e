#include "engine/platform/JsonLinesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Not an errno value: what stands at the file's name is not a plain file.
constexpr int kNotARegularFile = -1;

std::string RotatedName(const std::string& path) {
  fs::path p(path);
  return (p.parent_path() / (p.stem().string() + ".1" + p.extension().string())).string();
}

// Length of the valid UTF-8 sequence at s[i], or 0 if the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (size_t n = Utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";  // a stray byte would make the whole line unreadable JSON
      ++i;
    }
  }
  out += '"';
}

JsonLinesFile::JsonLinesFile(std::string path, uint64_t maxBytes)
    : path_(std::move(path)), rotated_(RotatedName(path_)), maxBytes_(maxBytes), writer_(*this) {
  pending_.reserve(kBufferBytes);
  writing_.reserve(kBufferBytes);
}

JsonLinesFile::~JsonLinesFile() { writer_.Stop(); }

bool JsonLinesFile::Append(std::string_view line) {
  {
    std::unique_lock<std::mutex> lk(writer_.mutex());
    // Full only if the disk has stalled for a long time: then the line waits for room.
    writer_.WaitAfterWrites(lk, [&] { return pending_.empty() || pending_.size() + line.size() + 1 <= kBufferBytes; });
    pending_.append(line);
    pending_ += '\n';
  }
  writer_.Wake();
  writer_.LogNotes();
  std::lock_guard<std::mutex> lk(writer_.mutex());
  return lastWriteOk_;
}

void JsonLinesFile::Flush() {
  writer_.Drain();
  writer_.LogNotes();
}

void JsonLinesFile::Write() {
  WriteLines(writing_);
  writing_.clear();
}

// Line by line as to where the file rotates, in as few writes as the rotations allow.
void JsonLinesFile::WriteLines(const std::string& lines) {
  struct stat st {};
  uint64_t size = ::stat(path_.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
  size_t chunk = 0;  // start of the lines not yet written
  bool ok = true;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    end = end == std::string::npos ? lines.size() : end + 1;
    const uint64_t length = end - at;
    if (size > 0 && size + length > maxBytes_) {
      if (at > chunk) ok = WriteChunk(lines.data() + chunk, at - chunk);
      chunk = at;
      if (::rename(path_.c_str(), rotated_.c_str()) != 0 && !failing_) Note("rotate", errno);
      size = 0;
    }
    size += length;
    at = end;
  }
  if (lines.size() > chunk) ok = WriteChunk(lines.data() + chunk, lines.size() - chunk);
  writeOk_ = ok;
}

bool JsonLinesFile::WriteChunk(const char* data, size_t size) {
  int err = 0;
  // O_NOFOLLOW and a regular file only: a link planted at the name must not have lines
  // appended to whatever it points at, and a FIFO must not hold the writer (O_NONBLOCK).
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd < 0) {
    err = errno;
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = kNotARegularFile;
    ::close(fd);
  } else {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : EIO;
        break;
      }
      data += n;
      size -= size_t(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
  }
  if (err != 0 && !failing_) Note("write", err);
  failing_ = err != 0;
  return err == 0;
}

// Formatted in place, so a failing disk costs no allocation either.
void JsonLinesFile::Note(const char* what, int err) {
  char line[512];
  std::snprintf(line, sizeof line, "analytics: cannot %s %s: %s", what, path_.c_str(),
                err == kNotARegularFile ? "not a regular file" : std::strerror(err));
  writer_.Note(line);
}

}  // namespace eng
