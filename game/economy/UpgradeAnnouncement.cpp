/*
 * Asks the upgrade cards, in a fixed order, to announce what was bought. The row advances only
 * when a card did, so if just power and income announce, they get rows 0 and 1 without a gap.
 */
#include "game/economy/UpgradeAnnouncement.h"

#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"

namespace game {

void AnnounceUpgradesBought() {
  IncrementalButton* cards[] = {IncrementalPowerController::Instance, IncrementalWidthController::Instance,
                                IncrementalIncomeController::Instance, IncrementalLengthController::Instance};
  int row = 0;
  for (IncrementalButton* card : cards)
    if (card && card->AnnounceBoughtSinceLastRun(row)) ++row;
}

}  // namespace game
