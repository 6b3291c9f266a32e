#pragma once
#include "game/economy/IncrementalButton.h"

namespace game {

// The income upgrade: each purchase raises the income rate by upgradeRate percent of itself.
// It has no level cap.
class IncrementalIncomeController
    : public IncrementalButtonOf<IncrementalIncomeController, UpgradeKind::Income> {
  ENG_REFLECT(IncrementalIncomeController);

 public:
  // The fraction one purchase raises the income rate by.
  float GetUpgradeRate() const { return upgradeRate / 100; }

 private:
  float upgradeRate = 15;  // percent
};

}  // namespace game
