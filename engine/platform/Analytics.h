#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RecentRecords.h"

namespace eng {

// One parameter of an analytics event; events keep their parameters in the order given.
struct AnalyticsParam {
  std::string key;
  int32_t value;
  bool operator==(const AnalyticsParam&) const = default;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

// The engine's analytics: custom events with a name and integer parameters. Fire and forget.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void CustomEvent(std::string_view name, const AnalyticsParams& params) = 0;
};

// Test double: keeps the events, the latest kMostRecordsKept at least.
class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    AnalyticsParams params;
  };
  void CustomEvent(std::string_view name, const AnalyticsParams& params) override {
    events.push_back({std::string(name), params});
    KeepRecent(events);
  }
  std::vector<Event> events;
};

}  // namespace eng
