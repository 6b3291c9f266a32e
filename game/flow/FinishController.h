#pragma once
#include "engine/core/Component.h"

namespace game {

// On the finish line of a level: the character crossing it ends the run; an enemy reaching it
// is pulled to the character's line and ends the level as if it had caught the character.
class FinishController : public eng::Component {
  ENG_REFLECT(FinishController);

 public:
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
