#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/BackgroundWriter.h"

namespace eng {

// An append-only file of one JSON object per line, kept small: when a line would take the file
// past `maxBytes`, the file is first renamed to its ".1" sibling ("analytics.jsonl" ->
// "analytics.1.jsonl", replacing the older one) and a new file is begun.
// Write failures log one error line (once until a write succeeds again) and are otherwise
// ignored: analytics must never stop the game.
//
// Append never waits on the disk where there are threads: the line is copied into a buffer
// made once, and a writer thread (BackgroundWriter) appends whatever has gathered, line by
// line, rotating as above. Neither side allocates once the buffers are made. In the browser
// (no threads) the line is written at once into the in-memory folder.
class JsonLinesFile final : private BackgroundWriter::Work {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1024 * 1024;
  // What may wait for the writer; a line arriving when it is full waits for room.
  static constexpr size_t kBufferBytes = 64 * 1024;

  JsonLinesFile(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  ~JsonLinesFile();  // everything appended is written first
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // `line` is a complete JSON object without the newline. False if the line is known not to
  // have been written: written at once and failed, or the last write of the writer failed.
  bool Append(std::string_view line);
  // Blocks until every line appended so far is in the file (tests, a clean exit), and logs
  // what the writer had to say.
  void Flush();

  const std::string& path() const { return path_; }
  const std::string& rotatedPath() const { return rotated_; }

 private:
  bool HasWork() const override { return !pending_.empty(); }
  void Take() override { writing_.swap(pending_); }  // both keep their room
  void Write() override;
  void Written() override { lastWriteOk_ = writeOk_; }
  void WriteLines(const std::string& lines);
  bool WriteChunk(const char* data, size_t size);
  void Note(const char* what, int err);

  const std::string path_;
  const std::string rotated_;
  const uint64_t maxBytes_;

  std::string pending_;      // appended, not yet taken by the writer; under the writer's lock
  bool lastWriteOk_ = true;  // under the writer's lock
  // The writer's own.
  std::string writing_;  // what it is writing now
  bool writeOk_ = true;
  bool failing_ = false;  // an error line was already given

  BackgroundWriter writer_;  // last, so it stops while the buffers above still exist
};

// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace eng
