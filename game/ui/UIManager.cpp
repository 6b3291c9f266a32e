// The HUD manager as content sees it: the names content binds and calls, its lifetime, and
// the reset that clears every role's screen for the next level. The roles' own work is in
// the UIManager<Role>.cpp files beside this one.
#include "game/ui/UIManager.h"

#include <cmath>
#include <memory>

#include "engine/content/Reflect.h"
#include "engine/tween/Easing.h"
// The reflected fields' readers need these types complete.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/ui/RunRating.h"

namespace game {

ENG_REGISTER_COMPONENT(UIManager);

namespace {

// An easing field read from its name.
struct EasingField final : eng::FieldInfo {
  eng::Easing UIManager::*member = nullptr;
  // Accepts only a JSON string that EasingFromName knows. Anything else returns false with a
  // message in error, and the bound member keeps the value it had, because the name is first
  // parsed into a local.
  bool Read(void* object, const eng::Json& value, eng::LoadContext&, std::string& error) const override {
    eng::Easing easing{};
    // The type is tested first, so AsString is called only on a value that is a string.
    if (!value.IsString() || !eng::EasingFromName(value.AsString(), easing)) {
      error = "expected the name of an easing, such as \"InBack\"";
      return false;
    }
    // The untyped pointer stands for the eng::Component base, so it has to go back through that
    // type before the downcast; a direct cast to UIManager would rely on the base sitting at the
    // very start of the object.
    static_cast<UIManager*>(static_cast<eng::Component*>(object))->*member = easing;
    return true;
  }
};

// A divisor from content: zero, negative or not a number keeps the default.
float PositiveOrCurrent(float given, float current) { return given > 0 && std::isfinite(given) ? given : current; }

}  // namespace

// Lists the names by which content fills this manager's fields and calls its methods. The strings
// are the contract, not the members: a member can be renamed freely while its string stays, but a
// changed string no longer matches the content that uses it. That holds for odd spellings such as
// "incrementalbButtonsParent" too. Most entries go through the builder; the ones at the end are
// added to the type info by hand, because they need a reader of their own or a lambda around the
// call.
void UIManager::Reflect(eng::TypeBuilder<UIManager>& t) {
  // Screen points.
  t.Field("canvasRectTransform", &UIManager::canvasRectTransform)
      // HUD labels.
      .Field("levelText", &UIManager::levelText)
      .Field("levelTextStr", &UIManager::levelTextStr)
      .Field("totalMoneyText", &UIManager::totalMoneyText)
      .Field("totalMoneyTextStr", &UIManager::totalMoneyTextStr)
      .Field("levelProgressFilledBar", &UIManager::levelProgressFilledBar)
      // Shop cards.
      .Field("incrementalbButtonsParent", &UIManager::incrementalbButtonsParent)
      // End panels.
      .Field("successBG", &UIManager::successBG)
      .Field("successPanel", &UIManager::successPanel)
      .Field("failBG", &UIManager::failBG)
      .Field("failPanel", &UIManager::failPanel)
      .Field("successLevelText", &UIManager::successLevelText)
      .Field("successLevelTextStr", &UIManager::successLevelTextStr)
      .Field("completionText", &UIManager::completionText)
      .Field("moneyEarnedString", &UIManager::moneyEarnedString)
      .Field("runRating", &UIManager::runRating)
      .Field("winMedals", &UIManager::winMedals)
      .Field("ratingText", &UIManager::ratingText)
      .Field("ratingWords", &UIManager::ratingWords)
      .Field("failEarnedText", &UIManager::failEarnedText)
      .Field("failEarnedTextStr", &UIManager::failEarnedTextStr)
      .Field("failFlash", &UIManager::failFlash)
      // Coin flights (and "coinMovementEase" below).
      .Field("valuePerCoin", &UIManager::valuePerCoin, PositiveOrCurrent, "a number above 0")
      .Field("coinPrefab", &UIManager::coinPrefab)
      .Field("coinMovementTime", &UIManager::coinMovementTime)
      .Field("peakKillsPerSecond", &UIManager::peakKillsPerSecond)
      .Field("moneyIconInMoneyBar", &UIManager::moneyIconInMoneyBar)
      // Floating texts.
      .Field("floatingMoneyTextRectTransforms", &UIManager::floatingMoneyTextRectTransforms)
      .Field("floatingMoneyTexts", &UIManager::floatingMoneyTexts)
      .Field("floatingMoneyTextStr", &UIManager::floatingMoneyTextStr)
      .Field("floatingGateTexts", &UIManager::floatingGateTexts)
      // Not bound by shipped content.
      .Field("inputVisualsParent", &UIManager::inputVisualsParent)
      .Field("areaNameText", &UIManager::areaNameText)
      .Field("focuser", &UIManager::focuser)
      .Field("tutorialText", &UIManager::tutorialText)
      .Field("playerLevelText", &UIManager::playerLevelText)
      .Field("playerLevelTextStr", &UIManager::playerLevelTextStr)
      .Field("playerLevelFilledBar", &UIManager::playerLevelFilledBar)
      .Field("floatingXpTextRectTransforms", &UIManager::floatingXpTextRectTransforms)
      .Field("floatingXpTexts", &UIManager::floatingXpTexts)
      .Field("floatingXpTextStr", &UIManager::floatingXpTextStr)
      .Field("cooldownLocks", &UIManager::cooldownLocks)
      .Field("joystick_outer", &UIManager::joystick_outer)
      .Field("joystick_inner", &UIManager::joystick_inner)
      .Field("fuelFilledBars", &UIManager::fuelFilledBars)
      .Field("finishMenu", &UIManager::finishMenu)
      .Field("keepOrSellMenu", &UIManager::keepOrSellMenu)
      .Field("chooseOneMenu", &UIManager::chooseOneMenu)
      .Field("rightArrowOnFinishMenu", &UIManager::rightArrowOnFinishMenu)
      .Field("leftArrowOnFinishMenu", &UIManager::leftArrowOnFinishMenu)
      .Field("keepOneButtonOnFinishMenu", &UIManager::keepOneButtonOnFinishMenu)
      .Field("orTextOnFinishMenu", &UIManager::orTextOnFinishMenu)
      .Field("chooseButtonOnFinishMenu", &UIManager::chooseButtonOnFinishMenu)
      .Field("showRoomButton", &UIManager::showRoomButton)
      .Field("ownedTextInFinish", &UIManager::ownedTextInFinish)
      .Field("completionString", &UIManager::completionString)
      // What scheduled calls and scene buttons reach by name.
      .Method("ResetUI", &UIManager::ResetUI)
      .Method("StartToMove", &UIManager::StartToMove)
      .Method("ShowIncrementalButtons", &UIManager::ShowIncrementalButtons)
      .Method("HideIncrementalButtons", &UIManager::HideIncrementalButtons)
      .Method("ShowSuccessPanel", &UIManager::ShowSuccessPanel)
      .Method("ShowFailPanel", &UIManager::ShowFailPanel)
      .Method("HideSuccessPanel", &UIManager::HideSuccessPanel)
      .Method("HideFailPanel", &UIManager::HideFailPanel)
      .Method("OnClickNextLevelBtn", &UIManager::OnClickNextLevelBtn)
      .Method("OnClickRestartBtn", &UIManager::OnClickRestartBtn)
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
  // This field skips the builder's Field call, so its name and target member are filled in by
  // hand.
  ease->name = "coinMovementEase";
  // Read writes through this pointer, which is null until set here.
  ease->member = &UIManager::coinMovementEase;
  // Ownership passes to the type info and `ease` is empty afterwards, so the name and member must
  // be set before this.
  t.info().fields.push_back(std::move(ease));
  // OpenFocuser() is overloaded; a by-name binding takes the plain one.
  t.info().methods.push_back(
      {"OpenFocuser", [](eng::Component* c) { static_cast<UIManager*>(c)->OpenFocuser(); }});
  // A by-name call brings only the component, while OnClickButton takes an argument, so the lambda
  // supplies an empty one. The downcast holds because the entry sits in UIManager's own type info.
  t.info().methods.push_back(
      {"OnClickButton", [](eng::Component* c) { static_cast<UIManager*>(c)->OnClickButton(""); }});
}

// Makes this manager the one other components reach through Instance. One created later takes the
// place of an earlier one, which OnDestroyed allows for.
void UIManager::OnCreated() { Instance = this; }

void UIManager::OnDestroyed() {
  // Only the current holder clears the pointer: if a second manager is created before the first is
  // destroyed, the first one's end leaves the second in place. Clearing it lets users that test
  // Instance for null, as the run's progress bar does, skip their call instead of reaching a
  // destroyed object.
  if (Instance == this) Instance = nullptr;
}

void UIManager::OnFirstRun() { FillCoinPool(); }

// Brings the HUD back to how it stands before a run: no end panel, the shop cards on show, and no
// effect left over. It takes no argument and is registered by name in Reflect, so content can call
// it as well as code. A role that gains something on screen able to outlive a level needs its own
// clearing call in this list.
void UIManager::ResetUI() {
  // Both end panels are hidden without asking which was up, so the reset does not depend on how
  // the level ended.
  HideFailPanel();
  HideSuccessPanel();
  ShowIncrementalButtons();
  // Coin flights, floating texts and the fail flash play out over time, so a reset can come while
  // they are still under way; these three calls keep them from running on into the next level.
  LandEveryCoin();
  ClearFloatingTexts();
  ClearFailFlash();
}

}  // namespace game
