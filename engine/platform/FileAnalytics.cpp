/*
 * Turns each named event or level report into one JSON object, built in a line string its writer
 * reuses, and appends it to that writer's file.
 */
#include "engine/platform/FileAnalytics.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Room for any line the game writes, so building one allocates nothing.
constexpr size_t kLineBytes = 512;

void AppendInt(std::string& out, long long v) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters and a terminator, so the
  // text is never cut and n is its true length.
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "%lld", v);
  out.append(buf, size_t(n));
}
}  // namespace

FileAnalytics::FileAnalytics(const std::string& directory, uint64_t maxBytes)
    : file_(directory + "/" + kFileName, maxBytes) {
  line_.reserve(kLineBytes);
}

void FileAnalytics::CustomEvent(std::string_view name, const AnalyticsParams& params) {
  if (name.empty()) {
    Log("analytics: an event without a name was dropped");
    return;
  }
  // Assigning starts the line afresh but keeps the room reserved in the constructor.
  line_ = "{\"event\":";
  AppendJsonString(line_, name);
  line_ += ",\"params\":{";
  for (size_t i = 0; i < params.size(); ++i) {
    // No comma before the first: two parameters give {"a":1,"b":2}, none gives {}.
    if (i) line_ += ',';
    AppendJsonString(line_, params[i].key);
    line_ += ':';
    AppendInt(line_, params[i].value);
  }
  line_ += "}}";
  file_.Append(line_);
}

FilePublisherAnalytics::FilePublisherAnalytics(const std::string& directory, uint64_t maxBytes)
    : file_(directory + "/" + kFileName, maxBytes) {
  line_.reserve(kLineBytes);
}

void FilePublisherAnalytics::Write(const char* event, int level) {
  line_ = "{\"event\":";
  AppendJsonString(line_, event);
  line_ += ",\"level\":";
  AppendInt(line_, level);
  line_ += '}';
  file_.Append(line_);
}

}  // namespace eng
