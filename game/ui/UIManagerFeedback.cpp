// Moments the HUD marks on top of its usual labels: a gate's change over the runner, the red
// flash of a loss, the balance counting down after a purchase, and a clean screen for the
// next level.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kFlashAlpha = 0.55f;
constexpr float kFlashSeconds = 0.5f;
constexpr float kCountDownSeconds = 0.45f;
}  // namespace

void UIManager::FloatGateText(const std::string& text, eng::Color color, eng::Vec3 worldPos) {
  if (floatingGateTexts.empty()) return;
  const size_t i = size_t(currentFloatingGateTextIndex_) % floatingGateTexts.size();
  if (++currentFloatingGateTextIndex_ >= int(floatingGateTexts.size())) currentFloatingGateTextIndex_ = 0;
  eng::UIText* label = floatingGateTexts[i];
  if (!label) return;
  label->SetText(text);
  label->SetColor(color);
  const eng::Vec2 s = WorldPosToScreenPoint(worldPos);
  eng::Transform& rect = label->transform();
  rect.SetPosition({s.x, s.y, 0});
  eng::KillTweensOf(rect, false);
  // Pops bigger than its size, settles, rises and shrinks away: about 1.3 s in all.
  rect.SetLocalScale({0.2f, 0.2f, 1});
  eng::DoScale(rect, 1.0f, 0.3f).SetEase(eng::Easing::OutBack);
  eng::DoBlendableMoveBy(rect, {0, 160, 0}, 1.0f).SetEase(eng::Easing::OutQuad).SetDelay(0.15f);
  eng::DoScale(rect, 0.0f, 0.2f).SetEase(eng::Easing::InQuad).SetDelay(1.1f);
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

void UIManager::CountMoneyDown(float from, float to) {
  if (!totalMoneyText) return;
  eng::UIText* counter = totalMoneyText;
  eng::KillTweensOf(&counter->gameObject(), false);
  eng::DoFloat(counter->gameObject(), from, to, kCountDownSeconds, [this, counter](float v) {
    // Whole units on the way, the exact balance at the end.
    ui_format::ReplaceAllInto(counter->text, totalMoneyTextStr, "{money}", GameManager::KiloFormat(std::round(v)));
  }).SetEase(eng::Easing::OutQuad).OnComplete([this, counter, to] {
    ui_format::ReplaceAllInto(counter->text, totalMoneyTextStr, "{money}", GameManager::KiloFormat(to));
  });
}

void UIManager::ClearLevelLeftovers() {
  for (eng::RectTransform* coin : coinPool) {
    if (!coin) continue;
    eng::KillTweensOf(coin->transform(), false);
    coin->gameObject().SetActive(false);
  }
  for (eng::RectTransform* text : floatingMoneyTextRectTransforms) {
    if (!text) continue;
    eng::KillTweensOf(text->transform(), false);
    text->transform().SetLocalScale({0, 0, 0});
  }
  for (eng::UIText* text : floatingMoneyTexts)
    if (text) text->SetText("");
  for (eng::UIText* text : floatingGateTexts) {
    if (!text) continue;
    eng::KillTweensOf(text->transform(), false);
    text->transform().SetLocalScale({0, 0, 0});
    text->SetText("");
  }
  if (failFlash) {
    eng::KillTweensOf(&failFlash->gameObject(), false);
    failFlash->gameObject().SetActive(false);
  }
}

}  // namespace game
