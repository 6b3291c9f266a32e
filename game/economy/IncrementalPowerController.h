#pragma once
#include "game/economy/IncrementalButton.h"

namespace game {

// The power upgrade: each purchase raises the starting smasher power.
class IncrementalPowerController
    : public IncrementalButtonOf<IncrementalPowerController, UpgradeKind::Power> {
  ENG_REFLECT(IncrementalPowerController);
};

}  // namespace game
