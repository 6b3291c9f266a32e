/*
 * Registers the power card as a component and lets content set maxLevel on top of the fields
 * IncrementalButton reflects.
 */
#include "game/economy/IncrementalPowerController.h"

#include "engine/content/Reflect.h"
#include "engine/ui/UIText.h"

namespace game {

ENG_REGISTER_COMPONENT(IncrementalPowerController);

void IncrementalPowerController::Reflect(eng::TypeBuilder<IncrementalPowerController>& t) {
  t.Base<IncrementalButton>().Field("maxLevel", &IncrementalPowerController::maxLevel);
}

}  // namespace game
