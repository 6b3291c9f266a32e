#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// An append-only file of one JSON object per line, kept small: when a line would take the file
// past `maxBytes`, the file is first renamed to its ".1" sibling ("analytics.jsonl" ->
// "analytics.1.jsonl", replacing the older one) and a new file is begun.
// Write failures log one error line (once until a write succeeds again) and are otherwise
// ignored: analytics must never stop the game.
class JsonLinesFile {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1024 * 1024;

  JsonLinesFile(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  // `line` is a complete JSON object without the newline.
  bool Append(std::string_view line);

  const std::string& path() const { return path_; }
  const std::string& rotatedPath() const { return rotated_; }

 private:
  std::string path_;
  std::string rotated_;
  uint64_t maxBytes_;
  bool failing_ = false;
};

// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace eng
