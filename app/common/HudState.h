#pragma once
#include "engine/core/Json.h"

#include "engine/core/World.h"

namespace app {

// The HUD in its safe area: "rects", every element it draws (an image that is not clear, a text
// that is not empty) by path with its screen rectangle (pixels, origin bottom-left), coins on
// their way to the money counter left out; "progress", the run bar's numbers and fill; "crowd",
// the chasing crowd's count while it shows.
eng::Json HudSeen(eng::World& world);

}  // namespace app
