#pragma once
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace app {

// Every active gate as the player sees it: its texts, what it does, and where it is on
// screen through the main camera (pixels, origin bottom-left, as the rest of the state).
eng::Json GatesSeen(eng::World& world);

}  // namespace app
