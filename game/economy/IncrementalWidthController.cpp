/*
 * Registers the width card as a component and lets content set maxLevel on top of the fields
 * IncrementalButton reflects.
 */
#include "game/economy/IncrementalWidthController.h"

#include "engine/content/Reflect.h"
#include "engine/ui/UIText.h"

namespace game {

ENG_REGISTER_COMPONENT(IncrementalWidthController);

void IncrementalWidthController::Reflect(eng::TypeBuilder<IncrementalWidthController>& t) {
  t.Base<IncrementalButton>().Field("maxLevel", &IncrementalWidthController::maxLevel);
}

}  // namespace game
