#pragma once
#include <string>

namespace eng {

// The persistent data directory: where saves and analytics files live.
// Resolution order: SetDataDirectory() (the --data-dir flag), then $GAME_DATA_DIR, then
// $XDG_DATA_HOME/<company>/<product>, then ~/.local/share/<company>/<product>.
// The directory is created on first use.
const std::string& DataDirectory();
void SetDataDirectory(const std::string& path);

// Product and company names from the build.
const char* ProductName();
const char* CompanyName();

}  // namespace eng
