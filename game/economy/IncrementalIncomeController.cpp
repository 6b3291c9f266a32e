/*
 * Registers the income card and adds its upgradeRate to what IncrementalButton already reflects
 * for every card.
 */
#include "game/economy/IncrementalIncomeController.h"

#include "engine/content/Reflect.h"
#include "engine/ui/UIText.h"

namespace game {

ENG_REGISTER_COMPONENT(IncrementalIncomeController);

void IncrementalIncomeController::Reflect(eng::TypeBuilder<IncrementalIncomeController>& t) {
  t.Base<IncrementalButton>().Field("upgradeRate", &IncrementalIncomeController::upgradeRate);
}

}  // namespace game
