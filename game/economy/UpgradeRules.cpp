/*
 * Holds the table in which the upgrade kinds differ: a save key, two flags, and the functions that
 * apply a purchase, refresh other cards and work out and print figures. RulesOf uses the enum
 * value as the index into it, so the rows must stand in the order of UpgradeKind. The functions
 * keep no state of their own. They reach managers and cards through Instance pointers, and where
 * one is missing the step is skipped or the figures come back as not shown.
 */
#include "game/economy/UpgradeRules.h"

#include <cstdio>

#include "game/combat/PlayerShootingController.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/common/KiloFormat.h"
#include "game/common/NumberText.h"
#include "game/common/Rounding.h"

namespace game {

namespace {

template <class Button>
void Check(const char* name) {
  if (auto* b = Required(Button::Instance, name)) b->CheckMoneyEnough();
}

// The cast is unchecked. It holds because only the Income row names this function, so bought is
// the income card; IncomeFigures relies on the same rule.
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
// Fills the Length row's slot, so that applyEffect is a callable function in every row.
void NoEffect(IncrementalButton&) {}

void AfterIncome(IncrementalButton&) { Check<IncrementalWidthController>("IncrementalWidthController"); }
// Only the Length row may name this function, since it casts to the length card.
void AfterLength(IncrementalButton& bought) {
  static_cast<IncrementalLengthController&>(bought).OpenJustWaitImg();
  Check<IncrementalWidthController>("IncrementalWidthController");
  Check<IncrementalIncomeController>("IncrementalIncomeController");
  Check<IncrementalPowerController>("IncrementalPowerController");
}
void AfterPower(IncrementalButton&) { Check<IncrementalWidthController>("IncrementalWidthController"); }
void AfterWidth(IncrementalButton&) { Check<IncrementalPowerController>("IncrementalPowerController"); }

// Reads Instance directly instead of through Required, so a missing manager gives shown = false
// without a log line. With a rate of 1 and a fraction of 0.15 the figures are 1 and 1.15.
UpgradeFigures IncomeFigures(const IncrementalButton& card) {
  const MoneyManager* money = MoneyManager::Instance;
  if (!money) return {};
  const float rate = money->playerIncomeRate;
  // The step a purchase takes (MoneyManager::UpgradeIncome), so the card's "next" is exact.
  const float fraction = static_cast<const IncrementalIncomeController&>(card).GetUpgradeRate();
  return {true, rate, rate + rate * fraction};
}
// The argument is the number of further purchases to assume: 0 gives the present figure, 1 the
// next.
UpgradeFigures PowerFigures(const IncrementalButton&) {
  const PlayerShootingController* s = PlayerShootingController::Instance;
  if (!s) return {};
  return {true, float(s->RunStartPower(0)), float(s->RunStartPower(1))};
}
UpgradeFigures WidthFigures(const IncrementalButton&) {
  const PlayerShootingController* s = PlayerShootingController::Instance;
  if (!s) return {};
  return {true, s->RunStartWidth(0), s->RunStartWidth(1)};
}
UpgradeFigures NoFigures(const IncrementalButton&) { return {}; }

// The pattern must contain exactly one conversion, for a double. Text beyond 31 characters is cut
// off by snprintf.
std::string Printed(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  std::string out = text;
  UseDeviceDecimalSeparator(out);
  return out;
}
// The income rate as a multiplier: two decimals while they matter, fewer as it grows.
std::string RateText(float rate) {
  if (rate < 10) return "x" + Printed("%.2f", double(rate));
  if (rate < 100) return "x" + Printed("%.1f", double(rate));
  return "x" + KiloFormat(rate);
}
// Power is the count written on the smasher.
std::string CountText(float power) { return std::to_string(RoundToInt(power)); }
// Width against the smasher a new player throws (width 1).
std::string PercentText(float width) { return std::to_string(RoundToInt(width * 100)) + "%"; }

// Relative to the old rate, so 1.5 to 1.59 reads as 6%, whereas PercentGain takes the plain
// difference. An old rate of zero or below gives 0% instead of a division by zero.
std::string RateGain(float before, float now) {
  return before > 0 ? PercentText(now / before - 1) : PercentText(0);
}
std::string CountGain(float before, float now) { return CountText(now - before); }
std::string PercentGain(float before, float now) { return PercentText(now - before); }

// Power and width are restored by the shooting controller, which owns their effect.
constexpr UpgradeRules kRules[] = {
    /* Income */ {"incomeLevel", false, true, RaiseIncome, AfterIncome, IncomeFigures, RateText, RateGain},
    /* Length */ {"lengthLevel", true, true, NoEffect, AfterLength, NoFigures, CountText, CountGain},
    /* Power  */ {"powerLevel", true, false, RaisePower, AfterPower, PowerFigures, CountText, CountGain},
    /* Width  */ {"widthLevel", true, false, RaiseWidth, AfterWidth, WidthFigures, PercentText, PercentGain},
};

}  // namespace

// The kind is not range-checked, so it must be a named enum value. The row lives as long as the
// program, so callers may keep the reference.
const UpgradeRules& RulesOf(UpgradeKind kind) { return kRules[static_cast<int>(kind)]; }

}  // namespace game
