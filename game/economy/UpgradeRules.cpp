#include "game/economy/UpgradeRules.h"

#include "game/combat/PlayerShootingController.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"

namespace game {

namespace {

template <class Button>
void Check(const char* name) {
  if (auto* b = Required(Button::Instance, name)) b->CheckMoneyEnough();
}

void RaiseIncome(IncrementalButton& bought) {
  auto& income = static_cast<IncrementalIncomeController&>(bought);
  if (auto* money = Required(MoneyManager::Instance, "MoneyManager"))
    money->UpgradeIncome(income.GetUpgradeRate());
}
void RaisePower(IncrementalButton&) {
  if (auto* s = Required(PlayerShootingController::Instance, "PlayerShootingController"))
    s->UpgradeStartingPower();
}
void RaiseWidth(IncrementalButton&) {
  if (auto* s = Required(PlayerShootingController::Instance, "PlayerShootingController"))
    s->UpgradeStartingWidth();
}
void NoEffect(IncrementalButton&) {}

void AfterIncome(IncrementalButton&) { Check<IncrementalWidthController>("IncrementalWidthController"); }
void AfterLength(IncrementalButton& bought) {
  static_cast<IncrementalLengthController&>(bought).OpenJustWaitImg();
  Check<IncrementalWidthController>("IncrementalWidthController");
  Check<IncrementalIncomeController>("IncrementalIncomeController");
  Check<IncrementalPowerController>("IncrementalPowerController");
}
void AfterPower(IncrementalButton&) { Check<IncrementalWidthController>("IncrementalWidthController"); }
void AfterWidth(IncrementalButton&) { Check<IncrementalPowerController>("IncrementalPowerController"); }

// Power and width are restored by the shooting controller, which owns their effect.
constexpr UpgradeRules kRules[] = {
    /* Income */ {"incomeLevel", false, true, RaiseIncome, AfterIncome},
    /* Length */ {"lengthLevel", true, true, NoEffect, AfterLength},
    /* Power  */ {"powerLevel", true, false, RaisePower, AfterPower},
    /* Width  */ {"widthLevel", true, false, RaiseWidth, AfterWidth},
};

}  // namespace

const UpgradeRules& RulesOf(UpgradeKind kind) { return kRules[static_cast<int>(kind)]; }

}  // namespace game
