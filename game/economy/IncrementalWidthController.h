#pragma once
#include "game/economy/IncrementalButton.h"

namespace game {

// The width upgrade: each purchase widens the starting smasher.
class IncrementalWidthController
    : public IncrementalButtonOf<IncrementalWidthController, UpgradeKind::Width> {
  ENG_REFLECT(IncrementalWidthController);
};

}  // namespace game
