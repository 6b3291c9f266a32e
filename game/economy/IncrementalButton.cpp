#include "game/economy/IncrementalButton.h"

#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UIText.h"
#include "game/common/Tags.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/services/SoundManager.h"

namespace game {

void IncrementalButton::Reflect(eng::TypeBuilder<IncrementalButton>& t) {
  t.Field("notEnoughImgGO", &IncrementalButton::notEnoughImgGO)
      .Field("levelText", &IncrementalButton::levelText)
      .Field("costText", &IncrementalButton::costText)
      .Field("startingCost", &IncrementalButton::startingCost)
      .Field("costUpgradeRate", &IncrementalButton::costUpgradeRate)
      .Method("OnClick", &IncrementalButton::OnClick);
}

float IncrementalButton::RaisedCost(float cost, float costUpgradeRate) {
  // Each intermediate stored as a float, so no wider evaluation changes the last bit.
  const float product = cost * costUpgradeRate;
  const float share = product / 100.0f;
  const float raised = cost + share;
  return raised;
}

bool IncrementalButton::AtCap() const { return rules().capped && level >= maxLevel; }

void IncrementalButton::OnEnabled() {
  UpdateTexts();
  CheckMoneyEnough();
}

void IncrementalButton::OnFirstRun() {
  if (!rules().restoresOwnLevel) return;
  // Levels bought in earlier runs of the app: the button's price and level, and the effect
  // replayed once per purchase so it compounds exactly as the purchases did.
  const int saved = RestoredUpgradeLevel(rules().saveKey, SaveSystem<int32_t>::Load(rules().saveKey, 1), HighestLevel());
  SetLevel(saved, false);
  for (int i = 1; i < saved; ++i) rules().applyEffect(*this);
}

void IncrementalButton::OnClick() {
  MoneyManager* money = Required(MoneyManager::Instance, "MoneyManager");
  if (!money || money->totalMoney < currentCost) return;
  {
    // The price paid and the level bought reach the disk together or not at all: a kill
    // between the two must not take the money and keep the upgrade.
    SaveStore::Batch purchase;
    money->SpendMoney(currentCost);
    currentCost = RaisedCost(currentCost, costUpgradeRate);
    rules().applyEffect(*this);
    level = level + 1;
    SaveSystem<int32_t>::Save(rules().saveKey, level);
  }
  UpdateTexts();
  CheckMoneyEnough();
  rules().refreshAfterPurchase(*this);
  if (auto* sound = Required(SoundManager::Instance, "SoundManager")) sound->Play(sound_tags::kButtonClick);
  eng::Platform::haptics().MediumImpact();
}

int IncrementalButton::HighestLevel() const {
  float cost = startingCost;
  int reached = 1;
  while (reached < kMaxUpgradeLevel && std::isfinite(cost)) {
    cost = RaisedCost(cost, costUpgradeRate);
    ++reached;
  }
  return reached;
}

void IncrementalButton::SetLevel(int newLevel, bool save) {
  currentCost = startingCost;
  level = newLevel;
  // Past infinity further steps change nothing; stopping there keeps a huge level from
  // spinning for seconds.
  for (int i = 1; i < newLevel && !std::isinf(currentCost); ++i)
    currentCost = RaisedCost(currentCost, costUpgradeRate);
  UpdateTexts();
  CheckMoneyEnough();
  if (save) SaveSystem<int32_t>::Save(rules().saveKey, level);
}

void IncrementalButton::UpdateTexts() {
  const bool complete = AtCap();
  if (costText) costText->SetText(complete ? std::string("-") : GameManager::KiloFormat(currentCost));
  if (levelText) levelText->SetText(complete ? std::string("MAX") : std::to_string(level));
}

void IncrementalButton::CheckMoneyEnough() {
  if (!notEnoughImgGO) return;
  const MoneyManager* money = Required(MoneyManager::Instance, "MoneyManager");
  const float balance = money ? money->totalMoney : 0.0f;
  notEnoughImgGO->SetActive(AtCap() || balance < currentCost);
}

}  // namespace game
