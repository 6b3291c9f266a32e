#include "engine/platform/FileAnalytics.h"

#include "engine/core/Log.h"

namespace eng {

FileAnalytics::FileAnalytics(const std::string& directory, uint64_t maxBytes)
    : file_(directory + "/" + kFileName, maxBytes) {}

void FileAnalytics::CustomEvent(std::string_view name, const AnalyticsParams& params) {
  if (name.empty()) {
    Log("analytics: an event without a name was dropped");
    return;
  }
  std::string line = "{\"event\":";
  AppendJsonString(line, name);
  line += ",\"params\":{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) line += ',';
    AppendJsonString(line, params[i].key);
    line += ':';
    line += std::to_string(params[i].value);
  }
  line += "}}";
  file_.Append(line);
}

FilePublisherAnalytics::FilePublisherAnalytics(const std::string& directory, uint64_t maxBytes)
    : file_(directory + "/" + kFileName, maxBytes) {}

void FilePublisherAnalytics::Write(const char* event, int level) {
  std::string line = "{\"event\":";
  AppendJsonString(line, event);
  line += ",\"level\":" + std::to_string(level) + "}";
  file_.Append(line);
}

}  // namespace eng
