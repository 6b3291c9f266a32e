#pragma once
#include "engine/render/RenderList.h"

namespace desktop {

// A hand-built frame of the game's look (track, runner, chasing crowd, gates, smasher,
// effects and HUD), animated by `time`, for checking the renderer without the game.
void BuildDemoScene(eng::render::RenderList& list, float time, int crowd, int width, int height);

}  // namespace desktop
