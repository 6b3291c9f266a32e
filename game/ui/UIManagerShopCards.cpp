// The start screen's shop: the upgrade cards show between runs and go when the run starts.
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

using ui_format::SetShown;

void UIManager::ShowIncrementalButtons() { SetShown(incrementalbButtonsParent, true); }
void UIManager::HideIncrementalButtons() { SetShown(incrementalbButtonsParent, false); }

void UIManager::StartToMove() {
  HideIncrementalButtons();
  SetShowRoomButton(false);
  // The length button's just-wait image would otherwise come back with the buttons on the
  // next start screen, long after the purchase it answered.
  if (auto* length = IncrementalLengthController::Instance) length->CloseJustWaitImg();
  if (auto* money = MoneyManager::Instance) money->StartRunEarnings();
}

}  // namespace game
