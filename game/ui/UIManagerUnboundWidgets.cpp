// Widgets that scene controls may drive but that the shipped HUD does not bind: input
// visuals, an area name, the focuser, a tutorial line, the player-level tracker and its XP
// texts, cooldown locks, a joystick, fuel meters, the finish menu family, the show-room
// button and the completion form of the success panel's earned line. Each call does nothing
// while its field is unset, so a scene that binds only some of them works.
#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/common/NumberText.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIManager.h"

namespace game {

using ui_format::SetShown;

// Switches optional scene widgets on and off and pushes text, fill amounts and positions into
// them. The floating XP texts form a pool that FloatXpText walks through with
// currentFloatingXpTextIndex, which is kept between calls. The finish menu's calls build on one
// another: a menu's children are set first and the menu itself is shown last. Button taps all give
// the same haptic, whatever their tag.
void UIManager::OnClickButton(const std::string& /*tag*/) { eng::Platform::haptics().MediumImpact(); }

void UIManager::OpenInputVisuals() { SetShown(inputVisualsParent, true); }
void UIManager::CloseInputVisuals() { SetShown(inputVisualsParent, false); }

void UIManager::SetAreaNameText(const std::string& areaName) {
  if (areaNameText) areaNameText->SetText(areaName);
}

void UIManager::OpenFocuser() { SetShown(focuser, true); }
void UIManager::CloseFocuser() { SetShown(focuser, false); }

void UIManager::OpenFocuser(eng::Vec3 pos, bool ancharedPos) {
  // Without ancharedPos, pos is a world position and is converted to canvas units around the
  // centre. On a canvas 1000 wide over a screen of 2000 pixels, a point at pixel 1500 becomes 1500
  // * 0.5 - 500 = 250.
  if (!ancharedPos) pos = WorldPosToScreenPointCamera(pos);
  if (focuser) focuser->SetAnchoredPosition({pos.x, pos.y});
  OpenFocuser();
}

void UIManager::SetTutorialText(const std::string& message, bool enabled) {
  if (!tutorialText) return;
  if (tutorialText->gameObject().activeSelf() != enabled) tutorialText->gameObject().SetActive(enabled);
  // The message is stored even when the line is being hidden, so it is already in place if the
  // object is switched on elsewhere.
  tutorialText->SetText(message);
}

void UIManager::SetPlayerLevelTracker(float normalizedXP, int levelNum) {
  if (playerLevelText)
    ui_format::ReplaceAllInto(playerLevelText->text, playerLevelTextStr, "{levelNum}", std::to_string(levelNum));
  // The value goes in as given, with no clamp here, so the caller keeps it between 0 and 1.
  if (playerLevelFilledBar) playerLevelFilledBar->SetFillAmount(normalizedXP);
}

void UIManager::FloatXpText(float xpVal, eng::Vec3 worldPos) {
  if (floatingXpTextRectTransforms.empty()) return;
  const eng::Vec2 s = WorldPosToScreenPoint(worldPos);
  // The slots are used in turn: with three rects the calls take 0, 1, 2, then 0 again, so a fourth
  // call soon after the first takes over its text.
  const size_t j = size_t(currentFloatingXpTextIndex);
  if (j < floatingXpTexts.size() && j < floatingXpTextRectTransforms.size() && floatingXpTexts[j] &&
      floatingXpTextRectTransforms[j]) {
    eng::UIText& text = *floatingXpTexts[j];
    ui_format::ReplaceAllInto(text.text, floatingXpTextStr, "{value}", GeneralNumberText(xpVal));
    eng::Transform& rect = floatingXpTextRectTransforms[j]->transform();
    rect.SetPosition({s.x, s.y, 0});
    // A move left from this slot's last use would add its remaining steps to the new one, since
    // blendable moves are relative.
    eng::KillTweensOf(rect, false);
    // A fade of zero length makes the text opaque again after the fade-out of its last use.
    eng::DoFade(text, 1.0f, 0.0f);
    // The move and the fade-out share their delay and length: the text stands still for 0.25 s,
    // rises by 100 during the next second and is gone at 1.25 s.
    eng::DoBlendableMoveBy(rect, {0, 100, 0}, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
    eng::DoFade(text, 0.0f, 1.0f).SetEase(eng::Easing::Linear).SetDelay(0.25f);
  } else {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the floating XP texts and their rects must pair up, every one assigned");
  }
  // The index moves on after an error too, so one unassigned slot does not block the others.
  if (++currentFloatingXpTextIndex >= int(floatingXpTextRectTransforms.size()))
    currentFloatingXpTextIndex = 0;
}

void UIManager::CloseCooldownLock(int index) {
  if (cooldownLocks.empty()) return;
  // With three locks, 0 to 2 are valid; -1 or 3 is logged and changes nothing. An empty list has
  // already returned without a log line.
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
// Unlike the overload without open, this one also switches the object on or off; the position is
// set in both cases.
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

void UIManager::OpenFinishMenu() {
  if (!finishMenu) return;
  // Each opening starts at the keep-or-sell choice, even if the menu was closed while the
  // choose-one menu was up.
  CloseChooseOneMenu();
  OpenKeepOrSellMenu();
  finishMenu->SetActive(true);
}
void UIManager::CloseFinishMenu() { SetShown(finishMenu, false); }
void UIManager::OpenKeepOrSellMenu() { SetShown(keepOrSellMenu, true); }
void UIManager::CloseKeepOrSellMenu() { SetShown(keepOrSellMenu, false); }

void UIManager::OpenChooseOneMenu() {
  if (!chooseOneMenu) return;
  // Both arrows come back on each opening, so a caller that wants one hidden has to close it after
  // this call. The keep-or-sell menu is left as it is.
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
  // The "or" text follows the button; with no button set, neither call touches it.
  SetShown(orTextOnFinishMenu, true);
}
void UIManager::CloseKeepOneButton() {
  if (!keepOneButtonOnFinishMenu) return;
  keepOneButtonOnFinishMenu->SetActive(false);
  SetShown(orTextOnFinishMenu, false);
}

void UIManager::SetActiveChooseButton(bool val) { SetShown(chooseButtonOnFinishMenu, val); }
void UIManager::SetShowRoomButton(bool val) { SetShown(showRoomButton, val); }
void UIManager::SetOwnedText(bool val) { SetShown(ownedTextInFinish, val); }

void UIManager::SetCompletionText(float completionRate) {
  // The rate is printed as passed, not turned into a percentage. ShowSuccessPanel runs its earned
  // count on this same widget.
  if (completionText)
    ui_format::ReplaceAllInto(completionText->text, completionString, "{value}", GeneralNumberText(completionRate));
}

}  // namespace game
