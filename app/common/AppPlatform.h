#pragma once
#include <vector>

#include "engine/platform/Analytics.h"

namespace app {

// Installs the platform services an entry point uses. Headless runs keep URLs to themselves
// (nothing is opened) and count haptics; analytics always go to the data directory's files.
// Every engine analytics event is also kept in order for the state file.
void InstallAppPlatform(bool headless);
const std::vector<eng::RecordingAnalytics::Event>& AnalyticsSeen();

}  // namespace app
