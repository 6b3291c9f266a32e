// The end panels and the start screen: what shows when, and how it comes in.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/common/Tags.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/LevelManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

using ui_format::ReplaceAll;
using ui_format::ReplaceAllInto;
using ui_format::SetShown;

namespace {
// Shows and hides the success and fail panels, pops them in and works out what a run earned.
// StartToMove stores the balance in runStartMoney_ and MoneyEarnedThisRun later subtracts it, so
// StartToMove has to run before ShowSuccessPanel for the figure to cover just that run. ResetUI
// brings back the start screen, and the two button handlers pass the player's choice on to
// LevelManager.
constexpr float kPopInSeconds = 0.35f;
constexpr float kPopInFrom = 0.6f;
constexpr float kEarnedCountSeconds = 0.9f;
}  // namespace

// A panel switched on under a switched-off parent counts as not shown, and so does an unset one.
bool UIManager::IsSuccessPanelShown() const {
  return successPanel && successPanel->gameObject().activeInHierarchy();
}

bool UIManager::IsFailPanelShown() const { return failPanel && failPanel->gameObject().activeInHierarchy(); }

void UIManager::PopIn(eng::RectTransform* panel) {
  if (!panel) return;
  eng::Transform& t = panel->transform();
  // A pop still running from an earlier show would go on driving the same scale, so it is dropped
  // before the scale is reset.
  eng::KillTweensOf(t, false);
  t.SetLocalScale({kPopInFrom, kPopInFrom, 1});
  // OutBack overshoots: the panel grows from 0.6 to slightly above full size, then settles at 1.
  eng::DoScale(t, eng::Vec3{1, 1, 1}, kPopInSeconds).SetEase(eng::Easing::OutBack);
}

float UIManager::MoneyEarnedThisRun() const {
  const MoneyManager* money = MoneyManager::Instance;
  if (!money) return 0;
  const float earned = money->totalMoney - runStartMoney_;
  // A start of 100 and a balance of 150 give 50; a balance of 80 gives 0, not a loss.
  return earned > 0 ? earned : 0;
}

void UIManager::ShowSuccessPanel() {
  SetShown(successBG, true);
  SetShown(successPanel, true);
  PopIn(successPanel);
  if (successLevelText && LevelManager::Instance)
    ui_format::ReplaceAllInto(successLevelText->text, successLevelTextStr, "{levelNum}", std::to_string(LevelManager::Instance->GetLevelNum()));
  // The money earned counts up from nothing while the panel settles.
  const float earned = MoneyEarnedThisRun();
  // With nothing earned no tween starts, so this 0 is then the final text.
  SetMonenyEarnedText(0);
  if (completionText && earned > 0)
    eng::DoFloat(completionText->gameObject(), 0, earned, kEarnedCountSeconds, [this](float v) {
      // The cast drops the fraction, so 12.7 on the way reads as 12; OnComplete then writes the
      // exact amount.
      SetMonenyEarnedText(float(int(v)));
    }).SetEase(eng::Easing::OutCubic).OnComplete([this, earned] { SetMonenyEarnedText(earned); });
}
void UIManager::HideSuccessPanel() {
  SetShown(successBG, false);
  SetShown(successPanel, false);
}
void UIManager::ShowFailPanel() {
  SetShown(failBG, true);
  SetShown(failPanel, true);
  PopIn(failPanel);
}
void UIManager::HideFailPanel() {
  SetShown(failBG, false);
  SetShown(failPanel, false);
}

void UIManager::ResetUI() {
  HideFailPanel();
  HideSuccessPanel();
  ShowIncrementalButtons();
  ClearLevelLeftovers();
}

void UIManager::StartToMove() {
  HideIncrementalButtons();
  SetShowRoomButton(false);
  // The length button's just-wait image would otherwise come back with the buttons on the
  // next start screen, long after the purchase it answered.
  if (auto* length = IncrementalLengthController::Instance) length->CloseJustWaitImg();
  runStartMoney_ = MoneyManager::Instance ? MoneyManager::Instance->totalMoney : 0;
}

void UIManager::OnClickNextLevelBtn() {
  if (auto* sound = SoundManager::Instance) sound->PlaySoon(sound_tags::kPanelButton);
  if (auto* levels = Required(LevelManager::Instance, "LevelManager")) levels->NextLevel();
  eng::Platform::haptics().MediumImpact();
}

void UIManager::OnClickRestartBtn() {
  if (auto* sound = SoundManager::Instance) sound->PlaySoon(sound_tags::kPanelButton);
  if (auto* levels = Required(LevelManager::Instance, "LevelManager")) levels->RestartLevel();
  eng::Platform::haptics().MediumImpact();
}

}  // namespace game
