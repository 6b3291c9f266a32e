#include "engine/platform/JsonLinesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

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
    : path_(std::move(path)), rotated_(RotatedName(path_)), maxBytes_(maxBytes) {}

bool JsonLinesFile::Append(std::string_view line) {
  std::error_code ec;
  uint64_t size = fs::exists(path_, ec) ? fs::file_size(path_, ec) : 0;
  if (ec) size = 0;
  if (size > 0 && size + line.size() + 1 > maxBytes_) {
    fs::rename(path_, rotated_, ec);
    if (ec && !failing_) Logf("analytics: cannot rotate %s: %s", path_.c_str(), ec.message().c_str());
  }
  bool ok = false;
  int err = 0;
  if (std::FILE* f = std::fopen(path_.c_str(), "ab")) {
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    if (!ok) err = errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
  } else {
    err = errno;
  }
  if (!ok && !failing_) Logf("analytics: cannot write %s: %s", path_.c_str(), std::strerror(err));
  failing_ = !ok;
  return ok;
}

}  // namespace eng
