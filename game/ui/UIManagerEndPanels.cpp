// The end panels: success and fail, how they come in, what the run earned, the win's medals,
// the red flash of a loss, and the panels' buttons.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/common/KiloFormat.h"
#include "game/common/Tags.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/RunRating.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

using ui_format::SetShown;

namespace {
constexpr float kPopInSeconds = 0.35f;
constexpr float kPopInFrom = 0.6f;
constexpr float kEarnedCountSeconds = 0.9f;
constexpr float kMedalGapSeconds = 0.22f;
constexpr float kFlashAlpha = 0.55f;
constexpr float kFlashSeconds = 0.5f;
}  // namespace

bool UIManager::IsSuccessPanelShown() const {
  return successPanel && successPanel->gameObject().activeInHierarchy();
}

bool UIManager::IsFailPanelShown() const { return failPanel && failPanel->gameObject().activeInHierarchy(); }

void UIManager::PopIn(eng::RectTransform* panel) {
  if (!panel) return;
  eng::Transform& t = panel->transform();
  eng::KillTweensOf(t, false);
  t.SetLocalScale({kPopInFrom, kPopInFrom, 1});
  eng::DoScale(t, eng::Vec3{1, 1, 1}, kPopInSeconds).SetEase(eng::Easing::OutBack);
}

float UIManager::MoneyEarnedThisRun() const {
  const MoneyManager* money = MoneyManager::Instance;
  return money ? money->EarnedThisRun() : 0;
}

// Rounded down as the balance is, so what a run earned never reads above the balance beside
// it ("+1.5K$" over "1.4K$" when the balance is that run's 1,450).
void UIManager::SetMonenyEarnedText(float moneyVal) {
  if (completionText)
    ui_format::ReplaceAllInto(completionText->text, moneyEarnedString, "{value}", KiloFormat(moneyVal, MoneyRounding::Down));
}

// The win's reward moment: one to three medals pop in one after another, and the word for
// how cleanly the run went.
void UIManager::PlayWinMedals() {
  const int medals = runRating ? runRating->Medals() : 0;
  for (size_t i = 0; i < winMedals.size(); ++i) {
    eng::GameObject* medal = winMedals[i];
    if (!medal) continue;
    medal->SetActive(int(i) < medals);
    if (int(i) >= medals) continue;
    eng::Transform& t = medal->transform();
    eng::KillTweensOf(t, false);
    t.SetLocalScale({0, 0, 1});
    eng::DoScale(t, eng::Vec3{1, 1, 1}, kPopInSeconds).SetEase(eng::Easing::OutBack).SetDelay(kMedalGapSeconds * float(i));
  }
  if (ratingText && medals > 0 && size_t(medals) <= ratingWords.size()) {
    ratingText->text.assign(ratingWords[size_t(medals) - 1]);
    SetShown(ratingText, true);
    eng::Transform& t = ratingText->transform();
    eng::KillTweensOf(t, false);
    t.SetLocalScale({0, 0, 1});
    eng::DoScale(t, eng::Vec3{1, 1, 1}, kPopInSeconds).SetEase(eng::Easing::OutBack).SetDelay(kMedalGapSeconds * float(medals));
  }
  if (medals > 0) {
    if (auto* sound = SoundManager::Instance) sound->PlaySoon(sound_tags::kCoinLanded);
    eng::Platform::haptics().MediumImpact();
  }
}

void UIManager::ShowSuccessPanel() {
  SetShown(successBG, true);
  SetShown(successPanel, true);
  PopIn(successPanel);
  if (successLevelText && LevelManager::Instance)
    ui_format::ReplaceAllInto(successLevelText->text, successLevelTextStr, "{levelNum}", std::to_string(LevelManager::Instance->GetLevelNum()));
  // The money earned counts up from nothing while the panel settles; then the medals.
  panelEarned_ = MoneyEarnedThisRun();
  SetMonenyEarnedText(0);
  SetShown(ratingText, false);
  for (eng::GameObject* medal : winMedals) SetShown(medal, false);
  if (completionText && panelEarned_ > 0)
    eng::DoFloat(completionText->gameObject(), 0, panelEarned_, kEarnedCountSeconds, [this](float v) {
      SetMonenyEarnedText(float(int(v)));
    }).SetEase(eng::Easing::OutCubic).OnComplete([this] {
      SetMonenyEarnedText(panelEarned_);
      PlayWinMedals();
    });
  else
    PlayWinMedals();
}
void UIManager::HideSuccessPanel() {
  SetShown(successBG, false);
  SetShown(successPanel, false);
}
void UIManager::ShowFailPanel() {
  SetShown(failBG, true);
  SetShown(failPanel, true);
  // A lost run keeps what its kills earned: the panel says so.
  if (failEarnedText) {
    const float earned = MoneyEarnedThisRun();
    ui_format::ReplaceAllInto(failEarnedText->text, failEarnedTextStr, "{value}", KiloFormat(earned, MoneyRounding::Down));
    SetShown(failEarnedText, earned > 0);
  }
  PopIn(failPanel);
}
void UIManager::HideFailPanel() {
  SetShown(failBG, false);
  SetShown(failPanel, false);
}

void UIManager::FlashFailure() {
  if (!failFlash) return;
  eng::UIImage* flash = failFlash;
  flash->gameObject().SetActive(true);
  flash->SetAlpha(kFlashAlpha);
  eng::KillTweensOf(&flash->gameObject(), false);
  eng::DoFloat(flash->gameObject(), kFlashAlpha, 0, kFlashSeconds, [flash](float a) { flash->SetAlpha(a); })
      .SetEase(eng::Easing::InQuad)
      .OnComplete([flash] { flash->gameObject().SetActive(false); });
}

void UIManager::ClearFailFlash() {
  if (!failFlash) return;
  eng::KillTweensOf(&failFlash->gameObject(), false);
  failFlash->gameObject().SetActive(false);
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
