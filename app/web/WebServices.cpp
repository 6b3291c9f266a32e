#include "app/web/WebServices.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/web/WebPlatform.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace web {

std::string AnalyticsLine(std::string_view name, const eng::AnalyticsParams& params) {
  // ordered_json keeps the parameters in the order the game gave them.
  nlohmann::ordered_json event;
  event["event"] = std::string(name);
  event["params"] = nlohmann::ordered_json::object();
  for (const auto& p : params) event["params"][p.key] = p.value;
  return "analytics " + event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string PublisherAnalyticsLine(const char* event, int level) {
  nlohmann::ordered_json line;
  line["event"] = event;
  line["level"] = level;
  return "publisher analytics " + line.dump();
}

void ConsoleAnalytics::CustomEvent(std::string_view name, const eng::AnalyticsParams& params) {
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
  const std::string text(url);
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
