/*
 * Turns each frame's unscaled duration into a rate and writes the current, average, highest and
 * lowest values to whichever labels are set.
 */
#include "game/ui/FPSCounter.h"

#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/UIText.h"
#include "game/common/NumberText.h"

namespace game {

ENG_REGISTER_COMPONENT(FPSCounter);

void FPSCounter::Reflect(eng::TypeBuilder<FPSCounter>& t) {
  t.Field("fpsDisplay", &FPSCounter::fpsDisplay)
      .Field("averageFPSDisplay", &FPSCounter::averageFPSDisplay)
      .Field("minFPSDisplay", &FPSCounter::minFPSDisplay)
      .Field("maxFPSDisplay", &FPSCounter::maxFPSDisplay);
}

std::string FPSCounter::FloatText(float v) { return GeneralNumberText(v); }

void FPSCounter::OnFrame() {
  const float dt = world().time().unscaledDeltaTime;
  if (dt <= 0) return;  // a frame with no duration has no rate
  const float fps = 1.0f / dt;
  if (fpsDisplay) fpsDisplay->SetText(FloatText(fps));
  fpsTotal += fps;
  framesPassed += 1;
  // This is the mean of the frame rates, not frames over time: frames of 0.01 and 0.04 seconds
  // give (100 + 25) / 2 = 62.5.
  if (averageFPSDisplay) averageFPSDisplay->SetText("Avarage: " + FloatText(fpsTotal / float(framesPassed)));
  // The eleventh counted frame is the first to qualify, and it sets both extremes, since they
  // start at 0 and infinity.
  if (maxFPS < fps && framesPassed > 10 && maxFPSDisplay) {
    maxFPS = fps;
    maxFPSDisplay->SetText("Max: " + FloatText(maxFPS));
  }
  if (fps < minFPS && framesPassed > 10 && minFPSDisplay) {
    minFPS = fps;
    minFPSDisplay->SetText("Min: " + FloatText(minFPS));
  }
}

}  // namespace game
