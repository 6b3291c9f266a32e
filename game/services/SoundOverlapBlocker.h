#pragma once
#include "engine/core/Component.h"

namespace game {

// The one throttle all sounds share: no sound starts until _minDelay seconds of game time
// have passed since the last one started. Exactly one should stand in the scene.
class SoundOverlapBlocker : public eng::Component {
  ENG_REFLECT(SoundOverlapBlocker);

 public:
  static inline float _minDelay = 0.05f;
  static inline float _timer = 0;

  static bool IsAvailableToPlayImpactSound();
  void OnFrame() override;
};

}  // namespace game
