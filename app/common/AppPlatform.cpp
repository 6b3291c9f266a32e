/*
 * Chooses the platform services for a headless or desktop run, then puts TeeAnalytics in front of
 * the file analytics in both cases. Each event lands in one process-wide list, which AnalyticsSeen
 * hands out by reference, so its contents change as events arrive.
 */
#include "app/common/AppPlatform.h"

#include <memory>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/FileAnalytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RecentRecords.h"

namespace app {
namespace {

std::vector<eng::RecordingAnalytics::Event>& Seen() {
  static std::vector<eng::RecordingAnalytics::Event> seen;
  return seen;
}

// Writes through to the real sink and keeps a copy.
class TeeAnalytics : public eng::Analytics {
 public:
  explicit TeeAnalytics(std::unique_ptr<eng::Analytics> sink) : sink_(std::move(sink)) {}
  void CustomEvent(std::string_view name, const eng::AnalyticsParams& params) override {
    Seen().push_back({std::string(name), params});
    eng::KeepRecent(Seen());
    if (sink_) sink_->CustomEvent(name, params);
  }

 private:
  std::unique_ptr<eng::Analytics> sink_;
};

}  // namespace

void InstallAppPlatform(bool headless) {
  // A second install in the same process starts with an empty list.
  Seen().clear();
  if (headless) {
    eng::Platform::InstallRecorders();  // URLs recorded, not opened; haptics counted
    // The data directory is read here, so it must be set before this call, as GameApp::Start does.
    eng::Platform::Install(std::make_unique<eng::FilePublisherAnalytics>(eng::DataDirectory()));
  } else {
    eng::Platform::InstallDesktop();
  }
  eng::Platform::Install(std::make_unique<TeeAnalytics>(std::make_unique<eng::FileAnalytics>(eng::DataDirectory())));
}

const std::vector<eng::RecordingAnalytics::Event>& AnalyticsSeen() { return Seen(); }

}  // namespace app
