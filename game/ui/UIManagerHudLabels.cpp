// The HUD's labels over the play: the level, the money counter (set, animated or counted down
// after a purchase) and the run's progress bar. The crowd count is CrowdCounter's own.
#include <cmath>
#include <string>

#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/common/KiloFormat.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kCountDownSeconds = 0.45f;
}  // namespace

void UIManager::UpdateLevelText(int levelNum) {
  if (levelText) ui_format::ReplaceAllInto(levelText->text, levelTextStr, "{levelNum}", std::to_string(levelNum));
}

void UIManager::ShowNoLevelToPlay() {
  if (levelText) levelText->SetText("NO LEVELS");
}

// The balance always reads rounded down: it never shows money a price beside it cannot take.
void UIManager::UpdateCollectableCounter(float totalMoney) {
  // A count-down still running would overwrite the new balance when it ends.
  if (totalMoneyText) eng::KillTweensOf(&totalMoneyText->gameObject(), false);
  if (totalMoneyText)
    ui_format::ReplaceAllInto(totalMoneyText->text, totalMoneyTextStr, "{money}", KiloFormat(totalMoney, MoneyRounding::Down));
}

void UIManager::UpdateTotalMoneyText(float totalMoney) {
  if (totalMoney == 0) return;  // NaN is not 0: it animates like any other value
  if (!totalMoneyText) return;
  eng::DoText(*totalMoneyText, ui_format::ReplaceAll(totalMoneyTextStr, "{money}", KiloFormat(totalMoney, MoneyRounding::Down)),
              0.5f, eng::ScrambleMode::Numerals);
}

void UIManager::CountMoneyDown(float from, float to) {
  if (!totalMoneyText) return;
  eng::UIText* counter = totalMoneyText;
  eng::KillTweensOf(&counter->gameObject(), false);
  eng::DoFloat(counter->gameObject(), from, to, kCountDownSeconds, [this, counter](float v) {
    // Whole units on the way, the exact balance at the end.
    ui_format::ReplaceAllInto(counter->text, totalMoneyTextStr, "{money}", KiloFormat(std::round(v), MoneyRounding::Down));
  }).SetEase(eng::Easing::OutQuad).OnComplete([this, counter, to] {
    ui_format::ReplaceAllInto(counter->text, totalMoneyTextStr, "{money}", KiloFormat(to, MoneyRounding::Down));
  });
}

void UIManager::UpdateLevelProgress(int collectedMiniCubeCount, int requiredMiniCubeCount) {
  if (!levelProgressFilledBar) return;
  float fill = 0;
  if (requiredMiniCubeCount != 0)
    fill =
        eng::Clamp01(static_cast<float>(collectedMiniCubeCount) / static_cast<float>(requiredMiniCubeCount));
  levelProgressFilledBar->SetFillAmount(fill);
}

}  // namespace game
