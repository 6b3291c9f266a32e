#pragma once
#include <cstdint>

namespace eng {

// Frame clock. Game time follows timeScale; unscaled time does not.
struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0;          // scaled frame time of the current frame
  float unscaledDeltaTime = 0;  // real frame time of the current frame
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333333f;  // cap on game time per frame, against spirals
  double time = 0;              // game time since start
  double unscaledTime = 0;
  double fixedTime = 0;         // game time of the last fixed step
  uint64_t frameCount = 0;
  int targetFrameRate = -1;     // -1: platform default; the shells pace to it (FramePacer)
  bool inFixedStep = false;
};

}  // namespace eng
