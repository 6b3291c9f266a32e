#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

// An append-only file of one JSON object per line, kept small: when a line would take the file
// past `maxBytes`, the file is first renamed to its ".1" sibling ("analytics.jsonl" ->
// "analytics.1.jsonl", replacing the older one) and a new file is begun.
// Write failures log one error line (once until a write succeeds again) and are otherwise
// ignored: analytics must never stop the game.
//
// Append never waits on the disk where there are threads: the line is copied into a buffer
// made once, and a writer thread of the file's own appends whatever has gathered, line by
// line, rotating as above. Neither side allocates once the buffers are made. In the browser
// (no threads) the line is written at once into the in-memory folder.
class JsonLinesFile {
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
  void WriteLines(const std::string& lines);  // the writer's side (or the caller's, without threads)
  bool WriteChunk(const char* data, size_t size);
  void Note(const char* what, int err);
  void DrainNotes();
  void RunWriter();

  const std::string path_;
  const std::string rotated_;
  const uint64_t maxBytes_;

  std::mutex m_;
  std::condition_variable wake_, done_;
  std::string pending_;  // appended, not yet taken by the writer; under m_
  bool busy_ = false, stop_ = false, lastWriteOk_ = true;  // under m_
  char note_[512] = {};  // the writer's error line for the log; under m_
  bool hasNote_ = false;   // under m_
  std::string writing_;    // the writer's own: what it is writing now
  bool failing_ = false;   // the writer's own: an error line was already given
  std::thread thread_;
};

// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace eng
