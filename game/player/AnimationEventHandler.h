#pragma once
#include "engine/core/Component.h"

namespace game {

// Sits on the animated model so the animation's events reach it, and relays them: one release
// event is one throw. Adds nothing of its own.
class AnimationEventHandler : public eng::Component {
  ENG_REFLECT(AnimationEventHandler);

 public:
  void OnSpellCasted();
  void MoveBulge();
};

}  // namespace game
