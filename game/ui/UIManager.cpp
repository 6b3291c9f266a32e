#include "game/ui/UIManager.h"

#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "game/common/NumberText.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/common/Tags.h"
#include "game/services/SoundManager.h"
#include "game/ui/RunRating.h"
#include "game/ui/UIFormat.h"

namespace game {
using ui_format::ReplaceAll;
using ui_format::SetShown;

ENG_REGISTER_COMPONENT(UIManager);

namespace {

// An easing field read from its name.
struct EasingField final : eng::FieldInfo {
  eng::Easing UIManager::*member = nullptr;
  bool Read(void* object, const nlohmann::json& value, eng::LoadContext&, std::string& error) const override {
    eng::Easing easing{};
    if (!value.is_string() || !eng::EasingFromName(value.get<std::string>(), easing)) {
      error = "expected the name of an easing, such as \"InBack\"";
      return false;
    }
    static_cast<UIManager*>(static_cast<eng::Component*>(object))->*member = easing;
    return true;
  }
};

}  // namespace

namespace {
// A divisor from content: zero, negative or not a number keeps the default.
float PositiveOrCurrent(float given, float current) { return given > 0 && std::isfinite(given) ? given : current; }

// The most coins one burst sends: a burst of a rich player's kill would otherwise make
// thousands of coins, each a tween, and the game would grind. Also the fewest coins made.
constexpr int kMostCoinsPerBurst = 20;
// The pool is made at start-up for what play keeps in flight: one coin a kill, for as long as a
// flight lasts, at the peak kill rate the scene gives, twice over. Never more than this.
constexpr double kCoinPoolMargin = 2;
constexpr int kMostCoins = 1000;

int CoinPoolSize(float peakKillsPerSecond, float coinMovementTime) {
  const double wanted = std::ceil(double(peakKillsPerSecond) * double(coinMovementTime) * kCoinPoolMargin);
  if (!(wanted > kMostCoinsPerBurst)) return kMostCoinsPerBurst;  // also a NaN
  return wanted > kMostCoins ? kMostCoins : int(wanted);
}
}  // namespace

void UIManager::Reflect(eng::TypeBuilder<UIManager>& t) {
  t.Field("canvasRectTransform", &UIManager::canvasRectTransform)
      .Field("floatingMoneyTextRectTransforms", &UIManager::floatingMoneyTextRectTransforms)
      .Field("floatingMoneyTexts", &UIManager::floatingMoneyTexts)
      .Field("floatingMoneyTextStr", &UIManager::floatingMoneyTextStr)
      .Field("totalMoneyText", &UIManager::totalMoneyText)
      .Field("totalMoneyTextStr", &UIManager::totalMoneyTextStr)
      .Field("inputVisualsParent", &UIManager::inputVisualsParent)
      .Field("levelText", &UIManager::levelText)
      .Field("levelTextStr", &UIManager::levelTextStr)
      .Field("areaNameText", &UIManager::areaNameText)
      .Field("focuser", &UIManager::focuser)
      .Field("tutorialText", &UIManager::tutorialText)
      .Field("playerLevelText", &UIManager::playerLevelText)
      .Field("playerLevelTextStr", &UIManager::playerLevelTextStr)
      .Field("playerLevelFilledBar", &UIManager::playerLevelFilledBar)
      .Field("floatingXpTextRectTransforms", &UIManager::floatingXpTextRectTransforms)
      .Field("floatingXpTexts", &UIManager::floatingXpTexts)
      .Field("floatingXpTextStr", &UIManager::floatingXpTextStr)
      .Field("successBG", &UIManager::successBG)
      .Field("successPanel", &UIManager::successPanel)
      .Field("failBG", &UIManager::failBG)
      .Field("failPanel", &UIManager::failPanel)
      .Field("cooldownLocks", &UIManager::cooldownLocks)
      .Field("incrementalbButtonsParent", &UIManager::incrementalbButtonsParent)
      .Field("joystick_outer", &UIManager::joystick_outer)
      .Field("joystick_inner", &UIManager::joystick_inner)
      .Field("fuelFilledBars", &UIManager::fuelFilledBars)
      .Field("levelProgressFilledBar", &UIManager::levelProgressFilledBar)
      .Field("finishMenu", &UIManager::finishMenu)
      .Field("keepOrSellMenu", &UIManager::keepOrSellMenu)
      .Field("chooseOneMenu", &UIManager::chooseOneMenu)
      .Field("rightArrowOnFinishMenu", &UIManager::rightArrowOnFinishMenu)
      .Field("leftArrowOnFinishMenu", &UIManager::leftArrowOnFinishMenu)
      .Field("keepOneButtonOnFinishMenu", &UIManager::keepOneButtonOnFinishMenu)
      .Field("orTextOnFinishMenu", &UIManager::orTextOnFinishMenu)
      .Field("chooseButtonOnFinishMenu", &UIManager::chooseButtonOnFinishMenu)
      .Field("valuePerCoin", &UIManager::valuePerCoin, PositiveOrCurrent, "a number above 0")
      .Field("coinPrefab", &UIManager::coinPrefab)
      .Field("coinMovementTime", &UIManager::coinMovementTime)
      .Field("peakKillsPerSecond", &UIManager::peakKillsPerSecond)
      .Field("completionText", &UIManager::completionText)
      .Field("completionString", &UIManager::completionString)
      .Field("moneyEarnedString", &UIManager::moneyEarnedString)
      .Field("moneyIconInMoneyBar", &UIManager::moneyIconInMoneyBar)
      .Field("showRoomButton", &UIManager::showRoomButton)
      .Field("ownedTextInFinish", &UIManager::ownedTextInFinish)
      .Field("successLevelText", &UIManager::successLevelText)
      .Field("runRating", &UIManager::runRating)
      .Field("winMedals", &UIManager::winMedals)
      .Field("ratingText", &UIManager::ratingText)
      .Field("ratingWords", &UIManager::ratingWords)
      .Field("failEarnedText", &UIManager::failEarnedText)
      .Field("failEarnedTextStr", &UIManager::failEarnedTextStr)
      .Field("successLevelTextStr", &UIManager::successLevelTextStr)
      .Field("failFlash", &UIManager::failFlash)
      .Field("floatingGateTexts", &UIManager::floatingGateTexts)
      // What scheduled calls and scene buttons reach by name.
      .Method("ShowSuccessPanel", &UIManager::ShowSuccessPanel)
      .Method("ShowFailPanel", &UIManager::ShowFailPanel)
      .Method("HideSuccessPanel", &UIManager::HideSuccessPanel)
      .Method("HideFailPanel", &UIManager::HideFailPanel)
      .Method("OnClickNextLevelBtn", &UIManager::OnClickNextLevelBtn)
      .Method("OnClickRestartBtn", &UIManager::OnClickRestartBtn)
      .Method("ResetUI", &UIManager::ResetUI)
      .Method("StartToMove", &UIManager::StartToMove)
      .Method("ShowIncrementalButtons", &UIManager::ShowIncrementalButtons)
      .Method("HideIncrementalButtons", &UIManager::HideIncrementalButtons)
      .Method("OpenInputVisuals", &UIManager::OpenInputVisuals)
      .Method("CloseInputVisuals", &UIManager::CloseInputVisuals)
      .Method("CloseFocuser", &UIManager::CloseFocuser)
      .Method("OpenFinishMenu", &UIManager::OpenFinishMenu)
      .Method("CloseFinishMenu", &UIManager::CloseFinishMenu)
      .Method("OpenKeepOrSellMenu", &UIManager::OpenKeepOrSellMenu)
      .Method("CloseKeepOrSellMenu", &UIManager::CloseKeepOrSellMenu)
      .Method("OpenChooseOneMenu", &UIManager::OpenChooseOneMenu)
      .Method("CloseChooseOneMenu", &UIManager::CloseChooseOneMenu)
      .Method("OpenLeftArrowOnFinishMenu", &UIManager::OpenLeftArrowOnFinishMenu)
      .Method("CloseLeftArrowOnFinishMenu", &UIManager::CloseLeftArrowOnFinishMenu)
      .Method("OpenRightArrowOnFinishMenu", &UIManager::OpenRightArrowOnFinishMenu)
      .Method("CloseRightArrowOnFinishMenu", &UIManager::CloseRightArrowOnFinishMenu)
      .Method("OpenKeepOneButton", &UIManager::OpenKeepOneButton)
      .Method("CloseKeepOneButton", &UIManager::CloseKeepOneButton);
  // Content names the curve ("InBack"), as the tween library spells it.
  auto ease = std::make_unique<EasingField>();
  ease->name = "coinMovementEase";
  ease->member = &UIManager::coinMovementEase;
  t.info().fields.push_back(std::move(ease));
  // OpenFocuser() is overloaded; a by-name binding takes the plain one.
  t.info().methods.push_back(
      {"OpenFocuser", [](eng::Component* c) { static_cast<UIManager*>(c)->OpenFocuser(); }});
  t.info().methods.push_back(
      {"OnClickButton", [](eng::Component* c) { static_cast<UIManager*>(c)->OnClickButton(""); }});
}

void UIManager::OnCreated() { Instance = this; }

void UIManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void UIManager::OnFirstRun() {
  if (!coinPrefab) return;
  coinPoolSize_ = CoinPoolSize(peakKillsPerSecond, coinMovementTime);
  coinPool.reserve(size_t(coinPoolSize_));
  for (int i = 0; i < coinPoolSize_; ++i)
    if (eng::RectTransform* coin = SpawnCoin()) coinPool.push_back(coin);
}

// --- Labels ---------------------------------------------------------------------------

void UIManager::UpdateLevelText(int levelNum) {
  if (levelText) ui_format::ReplaceAllInto(levelText->text, levelTextStr, "{levelNum}", std::to_string(levelNum));
}

void UIManager::ShowNoLevelToPlay() {
  if (levelText) levelText->SetText("NO LEVELS");
}

void UIManager::UpdateCollectableCounter(float totalMoney) {
  // A count-down still running would overwrite the new balance when it ends.
  if (totalMoneyText) eng::KillTweensOf(&totalMoneyText->gameObject(), false);
  if (totalMoneyText)
    ui_format::ReplaceAllInto(totalMoneyText->text, totalMoneyTextStr, "{money}", GameManager::KiloFormat(totalMoney));
}

void UIManager::SetAreaNameText(const std::string& areaName) {
  if (areaNameText) areaNameText->SetText(areaName);
}

void UIManager::SetTutorialText(const std::string& message, bool enabled) {
  if (!tutorialText) return;
  if (tutorialText->gameObject().activeSelf() != enabled) tutorialText->gameObject().SetActive(enabled);
  tutorialText->SetText(message);
}

void UIManager::SetPlayerLevelTracker(float normalizedXP, int levelNum) {
  if (playerLevelText)
    ui_format::ReplaceAllInto(playerLevelText->text, playerLevelTextStr, "{levelNum}", std::to_string(levelNum));
  if (playerLevelFilledBar) playerLevelFilledBar->SetFillAmount(normalizedXP);
}

void UIManager::SetCompletionText(float completionRate) {
  if (completionText)
    ui_format::ReplaceAllInto(completionText->text, completionString, "{value}", GeneralNumberText(completionRate));
}

void UIManager::SetMonenyEarnedText(float moneyVal) {
  if (completionText)
    ui_format::ReplaceAllInto(completionText->text, moneyEarnedString, "{value}", GameManager::KiloFormat(moneyVal));
}

void UIManager::UpdateTotalMoneyText(float totalMoney) {
  if (totalMoney == 0) return;  // NaN is not 0: it animates like any other value
  if (!totalMoneyText) return;
  eng::DoText(*totalMoneyText, ReplaceAll(totalMoneyTextStr, "{money}", GameManager::KiloFormat(totalMoney)),
              0.5f, eng::ScrambleMode::Numerals);
}

// --- Panels and buttons -----------------------------------------------------------------

void UIManager::ShowIncrementalButtons() { SetShown(incrementalbButtonsParent, true); }
void UIManager::HideIncrementalButtons() { SetShown(incrementalbButtonsParent, false); }

void UIManager::SetShowRoomButton(bool val) { SetShown(showRoomButton, val); }

void UIManager::OnClickButton(const std::string& /*tag*/) { eng::Platform::haptics().MediumImpact(); }

// --- Widgets ------------------------------------------------------------------------------

void UIManager::OpenInputVisuals() { SetShown(inputVisualsParent, true); }
void UIManager::CloseInputVisuals() { SetShown(inputVisualsParent, false); }

void UIManager::OpenFocuser() { SetShown(focuser, true); }
void UIManager::CloseFocuser() { SetShown(focuser, false); }

void UIManager::OpenFocuser(eng::Vec3 pos, bool ancharedPos) {
  if (!ancharedPos) pos = WorldPosToScreenPointCamera(pos);
  if (focuser) focuser->SetAnchoredPosition({pos.x, pos.y});
  OpenFocuser();
}

void UIManager::CloseCooldownLock(int index) {
  if (cooldownLocks.empty()) return;
  if (index < 0 || size_t(index) >= cooldownLocks.size()) {
    eng::Logf(eng::LogLevel::Error, "error: UIManager: no cooldown lock %d (there are %zu)", index, cooldownLocks.size());
    return;
  }
  SetShown(cooldownLocks[size_t(index)], false);
}

void UIManager::SetJoystickOuterPos(eng::Vec3 screenPos) {
  if (joystick_outer) joystick_outer->transform().SetPosition(screenPos);
}
void UIManager::SetJoystickInnerPos(eng::Vec3 screenPos) {
  if (joystick_inner) joystick_inner->transform().SetPosition(screenPos);
}
void UIManager::SetJoystickOuterPos(eng::Vec3 screenPos, bool open) {
  if (!joystick_outer) return;
  joystick_outer->gameObject().SetActive(open);
  joystick_outer->transform().SetPosition(screenPos);
}
void UIManager::SetJoystickInnerPos(eng::Vec3 screenPos, bool open) {
  if (!joystick_inner) return;
  joystick_inner->gameObject().SetActive(open);
  joystick_inner->transform().SetPosition(screenPos);
}

void UIManager::UpdateFuelMeter(float normalizedVal) {
  for (eng::UIImage* bar : fuelFilledBars)
    if (bar) bar->SetFillAmount(normalizedVal);
}

void UIManager::UpdateLevelProgress(int collectedMiniCubeCount, int requiredMiniCubeCount) {
  if (!levelProgressFilledBar) return;
  float fill = 0;
  if (requiredMiniCubeCount != 0)
    fill =
        eng::Clamp01(static_cast<float>(collectedMiniCubeCount) / static_cast<float>(requiredMiniCubeCount));
  levelProgressFilledBar->SetFillAmount(fill);
}

void UIManager::OpenFinishMenu() {
  if (!finishMenu) return;
  CloseChooseOneMenu();
  OpenKeepOrSellMenu();
  finishMenu->SetActive(true);
}
void UIManager::CloseFinishMenu() { SetShown(finishMenu, false); }
void UIManager::OpenKeepOrSellMenu() { SetShown(keepOrSellMenu, true); }
void UIManager::CloseKeepOrSellMenu() { SetShown(keepOrSellMenu, false); }

void UIManager::OpenChooseOneMenu() {
  if (!chooseOneMenu) return;
  OpenLeftArrowOnFinishMenu();
  OpenRightArrowOnFinishMenu();
  chooseOneMenu->SetActive(true);
}
void UIManager::CloseChooseOneMenu() { SetShown(chooseOneMenu, false); }

void UIManager::OpenLeftArrowOnFinishMenu() { SetShown(leftArrowOnFinishMenu, true); }
void UIManager::CloseLeftArrowOnFinishMenu() { SetShown(leftArrowOnFinishMenu, false); }
void UIManager::OpenRightArrowOnFinishMenu() { SetShown(rightArrowOnFinishMenu, true); }
void UIManager::CloseRightArrowOnFinishMenu() { SetShown(rightArrowOnFinishMenu, false); }

void UIManager::OpenKeepOneButton() {
  if (!keepOneButtonOnFinishMenu) return;
  keepOneButtonOnFinishMenu->SetActive(true);
  SetShown(orTextOnFinishMenu, true);
}
void UIManager::CloseKeepOneButton() {
  if (!keepOneButtonOnFinishMenu) return;
  keepOneButtonOnFinishMenu->SetActive(false);
  SetShown(orTextOnFinishMenu, false);
}

void UIManager::SetActiveChooseButton(bool val) { SetShown(chooseButtonOnFinishMenu, val); }
void UIManager::SetOwnedText(bool val) { SetShown(ownedTextInFinish, val); }

// --- Conversions --------------------------------------------------------------------------

namespace {
const eng::Camera* MainCamera() {
  const eng::Camera* camera = eng::Camera::Main();
  if (!camera) Required<const eng::Camera>(nullptr, "a main camera");
  return camera;
}
}  // namespace

eng::Vec2 UIManager::WorldPosToScreenPoint(eng::Vec3 worldPos) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  const eng::Vec3 s = camera->WorldToScreenPoint(worldPos);
  return {s.x, s.y};
}

eng::Vec3 UIManager::ScreenPointToWorldPos(eng::Vec2 screenPoint, float valZ) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, valZ});
}

eng::Vec3 UIManager::WorldPosToScreenPointCamera(eng::Vec3 pos) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  const eng::Vec3 s = camera->WorldToScreenPoint(pos);
  const float pw = float(camera->pixelWidth()), ph = float(camera->pixelHeight());
  // Without a canvas rect, the whole screen stands in for it.
  eng::Vec2 r{pw, ph}, d{pw, ph};
  if (canvasRectTransform) {
    const eng::Rect rect = canvasRectTransform->rect();
    r = {rect.width, rect.height};
    d = canvasRectTransform->sizeDelta();
  }
  return {s.x * (r.x / pw) - d.x * 0.5f, s.y * (r.y / ph) - d.y * 0.5f, 0};
}

// --- Floating texts and coins -----------------------------------------------------------------

void UIManager::FloatMoneyText(eng::Vec3 worldPos, float moneyAmount) {
  if (floatingMoneyTexts.empty()) return;
  const eng::Vec2 s = WorldPosToScreenPoint(worldPos);
  const size_t i = size_t(currentFloatingMoneyTextIndex);
  if (i < floatingMoneyTexts.size() && i < floatingMoneyTextRectTransforms.size() && floatingMoneyTexts[i] &&
      floatingMoneyTextRectTransforms[i]) {
    ui_format::ReplaceAllInto(floatingMoneyTexts[i]->text, floatingMoneyTextStr, "{money}",
                              GameManager::KiloFormat(moneyAmount));
    eng::Transform& rect = floatingMoneyTextRectTransforms[i]->transform();
    rect.SetPosition({s.x, s.y, 0});
    eng::KillTweensOf(rect, false);
    eng::DoScale(rect, 1.0f, 0.25f).SetEase(eng::Easing::OutBack);
    eng::DoBlendableMoveBy(rect, {0, 100, 0}, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
    eng::DoScale(rect, 0.0f, 0.25f).SetEase(eng::Easing::Linear).SetDelay(1.5f);
  } else {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the floating money texts and their rects must pair up, every one assigned");
  }
  if (++currentFloatingMoneyTextIndex >= int(floatingMoneyTexts.size())) currentFloatingMoneyTextIndex = 0;
}

void UIManager::FloatXpText(float xpVal, eng::Vec3 worldPos) {
  if (floatingXpTextRectTransforms.empty()) return;
  const eng::Vec2 s = WorldPosToScreenPoint(worldPos);
  const size_t j = size_t(currentFloatingXpTextIndex);
  if (j < floatingXpTexts.size() && j < floatingXpTextRectTransforms.size() && floatingXpTexts[j] &&
      floatingXpTextRectTransforms[j]) {
    eng::UIText& text = *floatingXpTexts[j];
    ui_format::ReplaceAllInto(text.text, floatingXpTextStr, "{value}", GeneralNumberText(xpVal));
    eng::Transform& rect = floatingXpTextRectTransforms[j]->transform();
    rect.SetPosition({s.x, s.y, 0});
    eng::KillTweensOf(rect, false);
    eng::DoFade(text, 1.0f, 0.0f);
    eng::DoBlendableMoveBy(rect, {0, 100, 0}, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
    eng::DoFade(text, 0.0f, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
  } else {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the floating XP texts and their rects must pair up, every one assigned");
  }
  if (++currentFloatingXpTextIndex >= int(floatingXpTextRectTransforms.size()))
    currentFloatingXpTextIndex = 0;
}

eng::RectTransform* UIManager::SpawnCoin() {
  if (!coinPrefab || !totalMoneyText) {
    Required<eng::RectTransform>(nullptr, "UIManager.coinPrefab and totalMoneyText");
    return nullptr;
  }
  eng::GameObject* copy = eng::Instantiate(coinPrefab, &totalMoneyText->transform());
  if (!copy) return nullptr;
  eng::RectTransform* rect = copy->GetComponent<eng::RectTransform>();
  if (!rect) {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the coin template has no RectTransform at its root");
    world().Destroy(copy);
  }
  return rect;
}

eng::RectTransform* UIManager::GetNextCoin() {
  eng::RectTransform* coin = nullptr;
  // Only the head is looked at: every flight lasts the same, so the head lands first and a
  // flying head means every coin is flying. Then there is no coin to give: the pool is full
  // size and play never adds to it.
  if (coinPool.empty() || coinPool.front()->gameObject().activeSelf()) {
    if (coinPool.size() >= size_t(coinPoolSize_)) return nullptr;
    coin = SpawnCoin();
    if (!coin) return nullptr;
  } else {
    coin = coinPool.front();
    coinPool.pop_front();
  }
  coinPool.push_back(coin);
  return coin;
}

void UIManager::SendCoinsToMoneyBar(float value, eng::Vec3 pos) {
  const double coins = std::ceil(double(value) / double(valuePerCoin));
  if (!(coins >= 1)) return;  // also a NaN value
  // At most a burst's worth: each coin then stands for its share of the value (value / n). The
  // coins only show the earning; the balance and the counter already hold all of it.
  const int n = coins > double(kMostCoinsPerBurst) ? kMostCoinsPerBurst : int(coins);
  ++coinBursts_;
  for (int k = 0; k < n; ++k) {
    eng::RectTransform* coin = GetNextCoin();
    if (!coin) {  // every coin is flying: this burst shows what it got
      ++coinBurstsCutShort_;
      coinsNotShown_ += n - k;
      return;
    }
    coin->gameObject().SetActive(true);
    const eng::Vec3 p = pos + world().random().InsideUnitSphere() * 0.25f;
    const eng::Vec2 s = WorldPosToScreenPoint(p);
    eng::Transform& t = coin->transform();
    t.SetPosition({s.x, s.y, 0});
    eng::KillTweensOf(t, false);
    eng::GameObject* object = &coin->gameObject();
    eng::DoLocalMove(t, {0, 0, 0}, coinMovementTime).SetEase(coinMovementEase).OnComplete([object] {
      object->SetActive(false);
      // A burst lands all at once; the shared throttle makes it one tick.
      if (SoundManager* sound = SoundManager::Instance) sound->Play(sound_tags::kCoinLanded);
    });
  }
}

eng::Vec3 UIManager::GetTotalMoneyIconScreenPoint() const {
  if (!moneyIconInMoneyBar) return {};
  return moneyIconInMoneyBar->transform().position();
}

}  // namespace game
