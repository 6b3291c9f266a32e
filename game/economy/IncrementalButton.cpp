#include "game/economy/IncrementalButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/common/KiloFormat.h"
#include "game/common/Tags.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/services/SoundManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

void IncrementalButton::Reflect(eng::TypeBuilder<IncrementalButton>& t) {
  t.Field("notEnoughImgGO", &IncrementalButton::notEnoughImgGO)
      .Field("levelText", &IncrementalButton::levelText)
      .Field("costText", &IncrementalButton::costText)
      .Field("startingCost", &IncrementalButton::startingCost)
      .Field("costUpgradeRate", &IncrementalButton::costUpgradeRate)
      .Field("cardImage", &IncrementalButton::cardImage)
      .Field("affordableColor", &IncrementalButton::affordableColor)
      .Field("cannotAffordColor", &IncrementalButton::cannotAffordColor)
      .Field("maxColor", &IncrementalButton::maxColor)
      .Field("priceAffordableColor", &IncrementalButton::priceAffordableColor)
      .Field("priceShortColor", &IncrementalButton::priceShortColor)
      .Field("maxImgGO", &IncrementalButton::maxImgGO)
      .Field("costTextStr", &IncrementalButton::costTextStr)
      .Field("levelTextStr", &IncrementalButton::levelTextStr)
      .Field("effectText", &IncrementalButton::effectText)
      .Field("effectTextStr", &IncrementalButton::effectTextStr)
      .Field("effectAtCapStr", &IncrementalButton::effectAtCapStr)
      .Field("boughtTextStr", &IncrementalButton::boughtTextStr)
      .Field("boughtTextColor", &IncrementalButton::boughtTextColor)
      .Method("OnClick", &IncrementalButton::OnClick)
      .Method("OnClickLocked", &IncrementalButton::OnClickLocked);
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
  UpdateTexts();  // the figures after the replayed purchases
}

namespace {

constexpr float kPressedScale = 0.93f;
constexpr float kPopScale = 1.12f;

// The card: the button's own transform, which holds the texts.
void Pop(eng::Transform& card) {
  eng::KillTweensOf(card, false);
  card.SetLocalScale({1, 1, 1});
  eng::DoScale(card, eng::Vec3{kPopScale, kPopScale, 1}, 0.09f)
      .SetEase(eng::Easing::OutQuad)
      .OnComplete([&card] { eng::DoScale(card, eng::Vec3{1, 1, 1}, 0.16f).SetEase(eng::Easing::OutBack); });
}

}  // namespace

eng::Transform& IncrementalButton::Card() {
  return transform().parent() ? *transform().parent() : transform();
}

void IncrementalButton::OnPointerDown(const eng::PointerEventData&) {
  eng::Transform& card = Card();
  eng::KillTweensOf(card, false);
  eng::DoScale(card, eng::Vec3{kPressedScale, kPressedScale, 1}, 0.06f).SetEase(eng::Easing::OutQuad);
}

void IncrementalButton::OnPointerUp(const eng::PointerEventData&) {
  // The click comes after this; a purchase then pops the card from wherever it is.
  eng::Transform& card = Card();
  eng::KillTweensOf(card, false);
  eng::DoScale(card, eng::Vec3{1, 1, 1}, 0.1f).SetEase(eng::Easing::OutQuad);
}

void IncrementalButton::OnClickLocked() {
  if (AtCap() || !OffersPurchase()) return;
  // The balance only refreshes the power and width marks, so the income card's can be stale
  // after a raise (the space bar's money): a card coloured as affordable buys.
  if (const MoneyManager* money = MoneyManager::Instance; money && money->totalMoney >= currentCost) {
    if (notEnoughImgGO) notEnoughImgGO->SetActive(false);
    OnClick();
    return;
  }
  if (auto* sound = SoundManager::Instance) sound->PlaySoon(sound_tags::kCannotAfford);
  // A short shake of the card: no, not yet. It always shakes about the card's place at rest: a
  // tap during a shake starts it again from there instead of from wherever the last one was.
  eng::Transform& card = Card();
  eng::KillTweensOf(card, false);
  eng::KillTweensOf(&gameObject(), false);
  card.SetLocalScale({1, 1, 1});
  if (!cardHomeKnown_) {
    cardHome_ = card.localPosition();
    cardHomeKnown_ = true;
  }
  const eng::Vec3 home = cardHome_;
  eng::DoFloat(gameObject(), 0, 1, 0.3f, [&card, home](float t) {
    const float offset = 14.0f * (1 - t) * std::sin(t * 6.2831853f * 3);
    card.SetLocalPosition({home.x + offset, home.y, home.z});
  }).SetEase(eng::Easing::Linear).OnComplete([&card, home] { card.SetLocalPosition(home); });
}

void IncrementalButton::OnClick() {
  if (!OffersPurchase()) return;
  MoneyManager* money = Required(MoneyManager::Instance, "MoneyManager");
  if (!money) return;
  if (money->totalMoney < currentCost) {
    // A card whose not-enough image was not refreshed after the balance fell: the same "no"
    // as a press on the image, never a silent tap.
    OnClickLocked();
    return;
  }
  const float before = money->totalMoney;
  {
    // The price paid and the level bought reach the disk together or not at all: a kill
    // between the two must not take the money and keep the upgrade.
    SaveStore::Batch purchase;
    money->SpendMoney(currentCost);
    currentCost = RaisedCost(currentCost, costUpgradeRate);
    if (boughtSinceRun_++ == 0) figureBeforeBuying_ = Figures().now;
    rules().applyEffect(*this);
    level = level + 1;
    SaveSystem<int32_t>::Save(rules().saveKey, level);
  }
  if (UIManager* ui = UIManager::Instance) ui->CountMoneyDown(before, money->totalMoney);
  Pop(Card());
  UpdateTexts();
  CheckMoneyEnough();
  rules().refreshAfterPurchase(*this);
  if (auto* sound = Required(SoundManager::Instance, "SoundManager")) sound->PlaySoon(sound_tags::kButtonClick);
  eng::Platform::haptics().MediumImpact();
}

int IncrementalButton::HighestLevel() const {
  // A capped button is complete at its cap: a saved level above it buys nothing more.
  const int most = rules().capped ? std::clamp(maxLevel, 1, kMaxUpgradeLevel) : kMaxUpgradeLevel;
  float cost = startingCost;
  int reached = 1;
  while (reached < most && std::isfinite(cost)) {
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

void IncrementalButton::UpdatePriceText() {
  if (!costText) return;
  std::string price = "-";
  if (!AtCap()) {
    // Rounded by the balance beside it, so it reads above the balance exactly when it is.
    const MoneyManager* money = MoneyManager::Instance;
    const std::string cost = PriceText(currentCost, money ? money->totalMoney : 0.0f);
    price = costTextStr;
    const size_t at = price.find("{cost}");
    if (at == std::string::npos) price = cost;
    else price.replace(at, 6, cost);
  }
  costText->SetText(std::move(price));
}

void IncrementalButton::UpdateTexts() {
  const bool complete = AtCap();
  UpdatePriceText();
  if (levelText)
    levelText->SetText(complete ? std::string("MAX") : ui_format::ReplaceAll(levelTextStr, "{level}", std::to_string(level)));
  if (effectText) {
    const UpgradeFigures f = Figures();
    std::string text;
    if (f.shown) {
      text = ui_format::ReplaceAll(complete ? effectAtCapStr : effectTextStr, "{now}", rules().figureText(f.now));
      text = ui_format::ReplaceAll(text, "{next}", rules().figureText(f.next));
    }
    effectText->SetText(std::move(text));
  }
}

bool IncrementalButton::AnnounceBoughtSinceLastRun(int row) {
  const int bought = boughtSinceRun_;
  boughtSinceRun_ = 0;
  const UpgradeFigures f = Figures();
  UIManager* ui = UIManager::Instance;
  if (bought == 0 || boughtTextStr.empty() || !f.shown || !ui || !PlayerMovementController::Instance) return false;
  std::string text = ui_format::ReplaceAll(boughtTextStr, "{gain}", rules().gainText(figureBeforeBuying_, f.now));
  text = ui_format::ReplaceAll(text, "{now}", rules().figureText(f.now));
  // Over the runner, where a gate's change shows, a line higher for each card before it.
  const eng::Vec3 runner = PlayerMovementController::Instance->transform().position();
  ui->FloatGateText(text, boughtTextColor, runner + eng::Vec3{0, 2.6f + 0.9f * float(row), 0});
  return true;
}

IncrementalButton::Look IncrementalButton::GetLook() const {
  if (AtCap()) return Look::Max;
  const MoneyManager* money = MoneyManager::Instance;
  const float balance = money ? money->totalMoney : 0.0f;
  return balance < currentCost ? Look::CannotAfford : Look::Affordable;
}

void IncrementalButton::ApplyLook() {
  const Look look = GetLook();
  UpdatePriceText();
  if (cardImage)
    cardImage->SetColor(look == Look::Max ? maxColor : look == Look::CannotAfford ? cannotAffordColor : affordableColor);
  if (costText) costText->SetColor(look == Look::CannotAfford ? priceShortColor : priceAffordableColor);
  if (maxImgGO) maxImgGO->SetActive(look == Look::Max);
}

void IncrementalButton::CheckMoneyEnough() {
  ApplyLook();
  if (!notEnoughImgGO) return;
  const MoneyManager* money = Required(MoneyManager::Instance, "MoneyManager");
  const float balance = money ? money->totalMoney : 0.0f;
  notEnoughImgGO->SetActive(AtCap() || balance < currentCost);
}

}  // namespace game
