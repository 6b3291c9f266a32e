/*
 * Turns the engine's service calls into browser actions: analytics events become JSON console
 * lines, haptic events become vibration patterns, and URLs become new tabs. The classes hold no
 * state of their own and pass their work to the wrappers in WebPlatform. InstallPlatformServices
 * creates one of each and hands its ownership to eng::Platform.
 */
#include "app/web/WebServices.h"

#include <memory>

#include "app/web/WebPlatform.h"
#include "engine/core/Log.h"
#include "engine/platform/JsonLinesFile.h"
#include "engine/platform/Platform.h"

namespace web {

// Written by hand as the analytics file's lines are: the parameters in the order the game gave
// them, and no second JSON library instance in the download for two kinds of line.
std::string AnalyticsLine(std::string_view name, const eng::AnalyticsParams& params) {
  std::string line = "analytics {\"event\":";
  eng::AppendJsonString(line, name);
  line += ",\"params\":{";
  bool first = true;
  for (const auto& p : params) {
    // The comma goes before each parameter but the first, so a=1 and b=2 give {"a":1,"b":2} and an
    // empty list gives {}.
    if (!first) line += ',';
    first = false;
    eng::AppendJsonString(line, p.key);
    line += ':';
    line += std::to_string(p.value);
  }
  line += "}}";
  return line;
}

std::string PublisherAnalyticsLine(const char* event, int level) {
  std::string line = "publisher analytics {\"event\":";
  eng::AppendJsonString(line, event);
  line += ",\"level\":" + std::to_string(level) + "}";
  return line;
}

void ConsoleAnalytics::CustomEvent(std::string_view name, const eng::AnalyticsParams& params) {
  // The temporary string lives until this statement ends, so the pointer is good only during the
  // call.
  LogAnalyticsLine(AnalyticsLine(name, params).c_str());
}

void ConsolePublisherAnalytics::LevelStarted(int level) {
  LogAnalyticsLine(PublisherAnalyticsLine("LevelStarted", level).c_str());
}
void ConsolePublisherAnalytics::LevelCompleted(int level) {
  LogAnalyticsLine(PublisherAnalyticsLine("LevelCompleted", level).c_str());
}
void ConsolePublisherAnalytics::LevelFailed(int level) {
  LogAnalyticsLine(PublisherAnalyticsLine("LevelFailed", level).c_str());
}

void VibrationHaptics::Success() {
  // On 20 ms, off 60, on 20: 100 ms in all, against 190 ms for Failure. The count passed next must
  // match the array's length.
  static const int pattern[] = {20, 60, 20};
  Vibrate(pattern, 3);
}
void VibrationHaptics::Failure() {
  static const int pattern[] = {70, 50, 70};
  Vibrate(pattern, 3);
}
void VibrationHaptics::MediumImpact() {
  static const int pattern[] = {15};
  Vibrate(pattern, 1);
}

bool NewTabUrlOpener::Open(std::string_view url) {
  // A string_view need not end in a zero byte, and both the log and the page call need a C string.
  const std::string text(url);
  // The engine's rule comes first. A URL that passes it can still be refused by the page, which
  // also gives false.
  if (!eng::IsOpenableUrl(url)) {
    eng::Logf("open url: refused \"%s\"", text.c_str());
    return false;
  }
  return OpenUrlInNewTab(text.c_str());
}

void InstallPlatformServices() {
  eng::Platform::Install(std::make_unique<ConsoleAnalytics>());
  eng::Platform::Install(std::make_unique<ConsolePublisherAnalytics>());
  eng::Platform::Install(std::make_unique<VibrationHaptics>());
  eng::Platform::Install(std::make_unique<NewTabUrlOpener>());
}

}  // namespace web
