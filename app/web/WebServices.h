#pragma once
// The engine's platform services as the browser provides them: analytics as console lines,
// haptics through the Vibration API, links in a new tab.

#include <string>
#include <string_view>

#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PublisherAnalytics.h"
#include "engine/platform/UrlOpener.h"

namespace web {

// analytics {"event":"LevelLoad","params":{"Level":3,"Level_Orj":3}}  (the desktop file's JSON)
std::string AnalyticsLine(std::string_view name, const eng::AnalyticsParams& params);
// publisher analytics {"event":"LevelCompleted","level":3}
std::string PublisherAnalyticsLine(const char* event, int level);

class ConsoleAnalytics : public eng::Analytics {
 public:
  void CustomEvent(std::string_view name, const eng::AnalyticsParams& params) override;
};

class ConsolePublisherAnalytics : public eng::PublisherAnalytics {
 public:
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void LevelFailed(int level) override;
};

// Short pulses a phone can tell apart: one tap, a light double, a long double.
class VibrationHaptics : public eng::Haptics {
 public:
  void Success() override;
  void Failure() override;
  void MediumImpact() override;
};

class NewTabUrlOpener : public eng::UrlOpener {
 public:
  // False, with one log line, for a URL the engine or the page refuses.
  bool Open(std::string_view url) override;
  // No browser opens "market:" links (a desktop browser, an iPhone): store pages go as https.
  bool OpensStoreAppLinks() const override { return false; }
};

// Installs all four in eng::Platform.
void InstallPlatformServices();

}  // namespace web
