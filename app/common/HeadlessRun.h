#pragma once
#include "app/common/AppOptions.h"

namespace app {

// Plays the game without a window as the options say, prints the seed and the end state,
// writes --state-out. Returns the process exit code (2 for a bad script or start failure).
int RunHeadless(const AppOptions& options);

}  // namespace app
