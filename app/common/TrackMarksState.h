#pragma once
#include "engine/core/Json.h"

#include "engine/core/World.h"

namespace app {

// The finish line's banner as the player sees it: how far ahead of the runner it is and the
// screen rectangle of its board and text (null when off or behind the camera). Null without
// a finish line.
eng::Json FinishBannerSeen(eng::World& world);

// Every warning written where the crowd grows ("MORE ENEMIES") that shows (its text not fully
// clear): its text, how far ahead of the runner it is and its text's screen rectangle.
eng::Json WaveWarningsSeen(eng::World& world);

}  // namespace app
