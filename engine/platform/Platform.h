#pragma once
#include <memory>

#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PublisherAnalytics.h"
#include "engine/platform/UrlOpener.h"

namespace eng {

// Test doubles installed together, for tests that check what the game reported.
struct PlatformRecorders {
  RecordingAnalytics& analytics;
  RecordingPublisherAnalytics& publisherAnalytics;
  RecordingHaptics& haptics;
  RecordingUrlOpener& urlOpener;
};

// The platform services the game calls: eng::Platform::analytics().CustomEvent(...).
// Until the app installs real ones, each is a recording test double, so nothing leaves the
// process. Do not keep the references across an Install.
class Platform {
 public:
  static Analytics& analytics();
  static PublisherAnalytics& publisherAnalytics();
  static Haptics& haptics();
  static UrlOpener& urlOpener();
  // From the build (GAME_PRODUCT_NAME, GAME_COMPANY_NAME).
  static const char* productName();
  static const char* companyName();

  // Null puts the recording double back.
  static void Install(std::unique_ptr<Analytics> s);
  static void Install(std::unique_ptr<PublisherAnalytics> s);
  static void Install(std::unique_ptr<Haptics> s);
  static void Install(std::unique_ptr<UrlOpener> s);

  // Fresh recording doubles for all four services.
  static PlatformRecorders InstallRecorders();
  // The desktop set: analytics files in DataDirectory(), counted haptics, xdg-open.
  static void InstallDesktop();
};

}  // namespace eng
