// Floating texts: a kill's money and the change a gate made, each popped up where it happened
// and floated away, from a few labels used in turn.
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

// Turns a world position into a screen point, puts the next label there, and lets delayed tweens
// grow, lift and shrink it. Money labels and gate labels each have their own index, which wraps,
// so a new float takes over the oldest label even if it is still moving. Clearing stops the tweens
// and scales labels to zero instead of deactivating them, so the next float only has to scale one
// up again.
void UIManager::FloatMoneyText(eng::Vec3 worldPos, float moneyAmount) {
  if (floatingMoneyTexts.empty()) return;
  const eng::Vec2 s = WorldPosToScreenPoint(worldPos);
  const size_t i = size_t(currentFloatingMoneyTextIndex);
  // Text and rect are separate lists matched by index, so both need an entry at i.
  if (i < floatingMoneyTexts.size() && i < floatingMoneyTextRectTransforms.size() && floatingMoneyTexts[i] &&
      floatingMoneyTextRectTransforms[i]) {
    ui_format::ReplaceAllInto(floatingMoneyTexts[i]->text, floatingMoneyTextStr, "{money}",
                              GameManager::KiloFormat(moneyAmount));
    eng::Transform& rect = floatingMoneyTextRectTransforms[i]->transform();
    rect.SetPosition({s.x, s.y, 0});
    eng::KillTweensOf(rect, false);
    eng::DoScale(rect, 1.0f, 0.25f).SetEase(eng::Easing::OutBack);
    eng::DoBlendableMoveBy(rect, {0, 100, 0}, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
    // Grown by 0.25 s, risen by 1.25 s, still until 1.5 s, gone at 1.75 s.
    eng::DoScale(rect, 0.0f, 0.25f).SetEase(eng::Easing::Linear).SetDelay(1.5f);
  } else {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the floating money texts and their rects must pair up, every one assigned");
  }
  // Moves on even after a bad pair, so one broken slot costs one float, not all later ones. With
  // three labels: 0, 1, 2, 0.
  if (++currentFloatingMoneyTextIndex >= int(floatingMoneyTexts.size())) currentFloatingMoneyTextIndex = 0;
}

void UIManager::FloatGateText(const std::string& text, eng::Color color, eng::Vec3 worldPos) {
  // Also keeps the modulo below from dividing by zero.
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
  // Tweens from the label's last use would otherwise fight the new ones over scale and position.
  eng::KillTweensOf(rect, false);
  // Pops bigger than its size, settles, rises and shrinks away: about 1.3 s in all.
  rect.SetLocalScale({0.2f, 0.2f, 1});
  eng::DoScale(rect, 1.0f, 0.3f).SetEase(eng::Easing::OutBack);
  eng::DoBlendableMoveBy(rect, {0, 160, 0}, 1.0f).SetEase(eng::Easing::OutQuad).SetDelay(0.15f);
  eng::DoScale(rect, 0.0f, 0.2f).SetEase(eng::Easing::InQuad).SetDelay(1.1f);
}

void UIManager::ClearFloatingTexts() {
  for (eng::RectTransform* text : floatingMoneyTextRectTransforms) {
    if (!text) continue;
    // Stopped before the scale is zeroed, or a pending tween could show the label again.
    eng::KillTweensOf(text->transform(), false);
    text->transform().SetLocalScale({0, 0, 0});
  }
  // A loop of its own, as this list may differ in length from the rects.
  for (eng::UIText* text : floatingMoneyTexts)
    if (text) text->SetText("");
  for (eng::UIText* text : floatingGateTexts) {
    if (!text) continue;
    eng::KillTweensOf(text->transform(), false);
    text->transform().SetLocalScale({0, 0, 0});
    text->SetText("");
  }
}

}  // namespace game
