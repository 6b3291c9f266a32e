#pragma once
#include <limits>

#include "engine/core/Component.h"

namespace eng {
class UIText;
}

namespace game {

// Shows the frame rate: current, running average and, after ten frames, the extremes.
class FPSCounter : public eng::Component {
  ENG_REFLECT(FPSCounter);

 public:
  void OnFrame() override;
  // The general float text form: at most 7 significant digits.
  static std::string FloatText(float v);

 private:
  eng::UIText* fpsDisplay = nullptr;
  eng::UIText* averageFPSDisplay = nullptr;
  int framesPassed = 0;
  float fpsTotal = 0;
  eng::UIText* minFPSDisplay = nullptr;
  eng::UIText* maxFPSDisplay = nullptr;
  float minFPS = std::numeric_limits<float>::infinity();
  float maxFPS = 0;
};

}  // namespace game
