#pragma once
#include <string>
#include <vector>

#include "engine/platform/RecentRecords.h"

namespace eng {

// The publisher's analytics service: level progress only. Fire and forget.
class PublisherAnalytics {
 public:
  virtual ~PublisherAnalytics() = default;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
};

// Test double: keeps the reports, as "LevelStarted 3", the latest kMostRecordsKept at least.
class RecordingPublisherAnalytics : public PublisherAnalytics {
 public:
  void LevelStarted(int level) override { Note("LevelStarted", level); }
  void LevelCompleted(int level) override { Note("LevelCompleted", level); }
  void LevelFailed(int level) override { Note("LevelFailed", level); }
  std::vector<std::string> reports;

 private:
  void Note(const char* what, int level) {
    reports.push_back(std::string(what) + " " + std::to_string(level));
    KeepRecent(reports);
  }
};

}  // namespace eng
