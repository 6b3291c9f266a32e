#pragma once
#include <string>

#include "engine/platform/Analytics.h"
#include "engine/platform/JsonLinesFile.h"
#include "engine/platform/PublisherAnalytics.h"

namespace eng {

// Engine analytics written as JSON lines to <dir>/analytics.jsonl:
//   {"event":"LevelLoad","params":{"Level":12,"12 Level_Orj:":3}}
// Parameters keep their order.
class FileAnalytics : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  explicit FileAnalytics(const std::string& directory,
                         uint64_t maxBytes = JsonLinesFile::kDefaultMaxBytes);
  void CustomEvent(std::string_view name, const AnalyticsParams& params) override;
  const JsonLinesFile& file() const { return file_; }
  void Flush() { file_.Flush(); }  // every event so far is in the file

 private:
  JsonLinesFile file_;
  std::string line_;  // each event's line is built here, in place
};

// The publisher's reports as JSON lines in <dir>/publisher_analytics.jsonl:
//   {"event":"LevelCompleted","level":12}
class FilePublisherAnalytics : public PublisherAnalytics {
 public:
  static constexpr const char* kFileName = "publisher_analytics.jsonl";
  explicit FilePublisherAnalytics(const std::string& directory,
                                  uint64_t maxBytes = JsonLinesFile::kDefaultMaxBytes);
  void LevelStarted(int level) override { Write("LevelStarted", level); }
  void LevelCompleted(int level) override { Write("LevelCompleted", level); }
  void LevelFailed(int level) override { Write("LevelFailed", level); }
  const JsonLinesFile& file() const { return file_; }
  void Flush() { file_.Flush(); }  // every report so far is in the file

 private:
  void Write(const char* event, int level);
  JsonLinesFile file_;
  std::string line_;
};

}  // namespace eng
