#include "engine/platform/JsonLinesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Threads.h"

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
    : path_(std::move(path)), rotated_(RotatedName(path_)), maxBytes_(maxBytes) {
  pending_.reserve(kBufferBytes);
  writing_.reserve(kBufferBytes);
}

JsonLinesFile::~JsonLinesFile() {
  {
    std::unique_lock<std::mutex> lk(m_);
    done_.wait(lk, [this] { return pending_.empty() && !busy_; });
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The engine log may already be gone at exit: a last error goes straight to stderr.
  if (hasNote_) std::fprintf(stderr, "%s", note_);
}

bool JsonLinesFile::Append(std::string_view line) {
  if (!kThreadsAvailable) {
    writing_.assign(line);
    writing_ += '\n';
    WriteLines(writing_);
    writing_.clear();
    DrainNotes();
    std::lock_guard<std::mutex> lk(m_);
    return lastWriteOk_;
  }
  bool ok;
  {
    std::unique_lock<std::mutex> lk(m_);
    if (!thread_.joinable()) thread_ = std::thread([this] { RunWriter(); });
    // Full only if the disk has stalled for a long time: then the line waits for room.
    done_.wait(lk, [&] { return pending_.empty() || pending_.size() + line.size() + 1 <= kBufferBytes; });
    pending_.append(line);
    pending_ += '\n';
    ok = lastWriteOk_;
  }
  wake_.notify_one();
  DrainNotes();
  return ok;
}

void JsonLinesFile::Flush() {
  {
    std::unique_lock<std::mutex> lk(m_);
    done_.wait(lk, [this] { return pending_.empty() && !busy_; });
  }
  DrainNotes();
}

void JsonLinesFile::RunWriter() {
  std::unique_lock<std::mutex> lk(m_);
  for (;;) {
    wake_.wait(lk, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and nothing is left
    writing_.swap(pending_);       // both keep their capacity
    busy_ = true;
    lk.unlock();
    WriteLines(writing_);
    writing_.clear();
    lk.lock();
    busy_ = false;
    done_.notify_all();
  }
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
  std::lock_guard<std::mutex> lk(m_);
  lastWriteOk_ = ok;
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

// Kept for the main thread, which owns the log; formatted in place, so nothing allocates.
void JsonLinesFile::Note(const char* what, int err) {
  std::lock_guard<std::mutex> lk(m_);
  const size_t used = std::strlen(note_);
  std::snprintf(note_ + used, sizeof note_ - used, "analytics: cannot %s %s: %s\n", what, path_.c_str(),
                err == kNotARegularFile ? "not a regular file" : std::strerror(err));
  hasNote_ = true;
}

void JsonLinesFile::DrainNotes() {
  char lines[sizeof note_];
  {
    std::lock_guard<std::mutex> lk(m_);
    if (!hasNote_) return;
    std::memcpy(lines, note_, sizeof lines);
    note_[0] = '\0';
    hasNote_ = false;
  }
  for (char* line = lines; *line;) {
    char* end = std::strchr(line, '\n');
    if (!end) break;
    *end = '\0';
    Log(line);
    line = end + 1;
  }
}

}  // namespace eng
