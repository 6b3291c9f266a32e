#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/RingQueue.h"
#include "engine/math/Vec.h"
#include "engine/tween/Easing.h"

namespace eng {
class GameObject;
class RectTransform;
class UIText;
class UIImage;
class Button;
}  // namespace eng

namespace game {

class RunRating;

// Owns every element of the screen-overlay HUD canvas. Other code never touches UI elements
// itself; it calls UIManager::Instance. Each group below is one role with a file of its own
// (UIManager<Role>.cpp); the last group holds widgets that scene controls may drive but that
// the shipped HUD does not bind, so their calls do nothing in the game as it ships. Field
// names are the ones content binds: renaming one breaks saved content.
class UIManager : public eng::Component {
  ENG_REFLECT(UIManager);

 public:
  static inline UIManager* Instance = nullptr;

  void OnCreated() override;
  void OnFirstRun() override;  // makes the coin pool
  void OnDestroyed() override;
  // Back to a level's start: end panels hidden, shop cards shown, and what the last level
  // left on the screen (flying coins, floating texts, the flash) gone.
  void ResetUI();

  // HUD labels: the level, the money counter, the run's progress bar.
  void UpdateLevelText(int levelNum);
  // In place of the level number when no level template loads at all.
  void ShowNoLevelToPlay();
  void UpdateCollectableCounter(float totalMoney);
  void UpdateTotalMoneyText(float totalMoney);  // the same counter, animated
  // Counts the money counter down from one balance to another (after a purchase).
  void CountMoneyDown(float from, float to);
  void UpdateLevelProgress(int collectedMiniCubeCount, int requiredMiniCubeCount);

  // Shop cards: the start screen's upgrade cards, put away when the run starts.
  void ShowIncrementalButtons();
  void HideIncrementalButtons();
  void StartToMove();

  // End panels: success and fail, what the run earned, the win's medals, the red flash of a
  // loss, and the panels' buttons.
  void ShowSuccessPanel();  // reached by name: "ShowSuccessPanel"
  void HideSuccessPanel();
  void ShowFailPanel();     // reached by name: "ShowFailPanel"
  void HideFailPanel();
  // For the headless state file and tests.
  bool IsSuccessPanelShown() const;
  bool IsFailPanelShown() const;
  // What this run's kills earned (the space bar's development money is not earned).
  float MoneyEarnedThisRun() const;
  void SetMonenyEarnedText(float moneyVal); // spelling kept: saved content and callers use it
  // A red flash over the screen the moment the level is lost.
  void FlashFailure();
  void OnClickNextLevelBtn();
  void OnClickRestartBtn();

  // Coin flights: a kill's money flies as coins from the kill to the money bar's icon.
  void SendCoinsToMoneyBar(float value, eng::Vec3 pos);
  eng::Vec3 GetTotalMoneyIconScreenPoint() const;
  // For tests and tools: every coin made so far, in order of last use.
  const eng::RingQueue<eng::RectTransform*>& CoinPool() const { return coinPool; }
  float CoinMovementTime() const { return coinMovementTime; }
  // Bursts sent, and the coins they could not show because every coin was flying.
  int64_t CoinBurstsSent() const { return coinBursts_; }
  int64_t CoinBurstsCutShort() const { return coinBurstsCutShort_; }
  int64_t CoinsNotShown() const { return coinsNotShown_; }

  // Floating texts: a kill's money, and the change a gate made in the gate's colour, floated
  // up from where it happened.
  void FloatMoneyText(eng::Vec3 worldPos, float moneyAmount);
  void FloatGateText(const std::string& text, eng::Color color, eng::Vec3 worldPos);
  int FloatingMoneyTextIndex() const { return currentFloatingMoneyTextIndex; }
  int FloatingGateTextIndex() const { return currentFloatingGateTextIndex_; }

  // Screen points, through the scene's main camera. Screen points are pixels, origin
  // bottom-left; on the overlay canvas a UI element's world position is its screen point.
  eng::Vec2 WorldPosToScreenPoint(eng::Vec3 worldPos) const;
  eng::Vec3 ScreenPointToWorldPos(eng::Vec2 screenPoint, float valZ) const;
  eng::Vec3 WorldPosToScreenPointCamera(eng::Vec3 pos) const;

  // Not bound by shipped content: widgets that scene controls may drive. No other part of the
  // game calls these.
  void OnClickButton(const std::string& tag);  // a haptic pulse for any button
  void OpenInputVisuals();
  void CloseInputVisuals();
  void SetAreaNameText(const std::string& areaName);
  void OpenFocuser();
  void CloseFocuser();
  void OpenFocuser(eng::Vec3 pos, bool ancharedPos); // spelling kept: saved content and callers use it
  void SetTutorialText(const std::string& message, bool enabled);
  void SetPlayerLevelTracker(float normalizedXP, int levelNum);
  void FloatXpText(float xpVal, eng::Vec3 worldPos);
  int FloatingXpTextIndex() const { return currentFloatingXpTextIndex; }
  void CloseCooldownLock(int index);
  void SetJoystickOuterPos(eng::Vec3 screenPos);
  void SetJoystickInnerPos(eng::Vec3 screenPos);
  void SetJoystickOuterPos(eng::Vec3 screenPos, bool open);
  void SetJoystickInnerPos(eng::Vec3 screenPos, bool open);
  void UpdateFuelMeter(float normalizedVal);
  void OpenFinishMenu();
  void CloseFinishMenu();
  void OpenKeepOrSellMenu();
  void CloseKeepOrSellMenu();
  void OpenChooseOneMenu();
  void CloseChooseOneMenu();
  void OpenLeftArrowOnFinishMenu();
  void CloseLeftArrowOnFinishMenu();
  void OpenRightArrowOnFinishMenu();
  void CloseRightArrowOnFinishMenu();
  void OpenKeepOneButton();
  void CloseKeepOneButton();
  void SetActiveChooseButton(bool val);
  void SetOwnedText(bool val);
  // The success panel's earned line (a live one) in its completion form, "%{value} COMPLETED".
  void SetCompletionText(float completionRate);

 private:
  // End panels. Pops a panel in: it grows from a little smaller with an overshoot.
  void PopIn(eng::RectTransform* panel);
  void PlayWinMedals();
  void ClearFailFlash();
  // Coin flights.
  void FillCoinPool();
  void LandEveryCoin();  // hides the flying ones at once
  eng::RectTransform* GetNextCoin();
  eng::RectTransform* SpawnCoin();
  // Floating texts.
  void ClearFloatingTexts();
  // Not bound by shipped content.
  void SetShowRoomButton(bool val);

  // Screen points: the canvas the anchored positions are in.
  eng::RectTransform* canvasRectTransform = nullptr;

  // HUD labels.
  eng::UIText* levelText = nullptr;
  std::string levelTextStr = "LEVEL {levelNum}";
  eng::UIText* totalMoneyText = nullptr;
  std::string totalMoneyTextStr = "{money}$";
  eng::UIImage* levelProgressFilledBar = nullptr;

  // Shop cards.
  eng::GameObject* incrementalbButtonsParent = nullptr; // spelling kept: saved content and callers use it

  // End panels.
  eng::GameObject* successBG = nullptr;
  eng::RectTransform* successPanel = nullptr;
  eng::GameObject* failBG = nullptr;
  eng::RectTransform* failPanel = nullptr;
  // The success panel's level line, with "{levelNum}" for the number.
  eng::UIText* successLevelText = nullptr;
  std::string successLevelTextStr = "LEVEL {levelNum}";
  // The success panel's earned line.
  eng::UIText* completionText = nullptr;
  std::string moneyEarnedString = "{value}$ EARNED";
  // The success panel's reward moment: how cleanly the run went (RunRating), as medals
  // shown one after another and a word, one per medal count.
  RunRating* runRating = nullptr;
  std::vector<eng::GameObject*> winMedals;
  eng::UIText* ratingText = nullptr;
  std::vector<std::string> ratingWords;
  // What a lost run earned, on the fail panel.
  eng::UIText* failEarnedText = nullptr;
  std::string failEarnedTextStr = "+{value}$ EARNED";
  eng::UIImage* failFlash = nullptr;
  float panelEarned_ = 0;

  // Coin flights.
  float valuePerCoin = 5;
  eng::Prefab coinPrefab;
  eng::RingQueue<eng::RectTransform*> coinPool;  // keeps its capacity: cycling coins allocates nothing
  float coinMovementTime = 2;
  // The most kills a second that play brings (one coin each); with the flight time it sizes
  // the coin pool. 0 makes the smallest pool, one burst's worth.
  float peakKillsPerSecond = 0;
  int coinPoolSize_ = 20;
  eng::Easing coinMovementEase = eng::Easing::InBack;
  eng::RectTransform* moneyIconInMoneyBar = nullptr;
  int64_t coinBursts_ = 0, coinBurstsCutShort_ = 0, coinsNotShown_ = 0;

  // Floating texts.
  std::vector<eng::RectTransform*> floatingMoneyTextRectTransforms;
  std::vector<eng::UIText*> floatingMoneyTexts;
  int currentFloatingMoneyTextIndex = 0;
  std::string floatingMoneyTextStr = "{money}$";
  std::vector<eng::UIText*> floatingGateTexts;
  int currentFloatingGateTextIndex_ = 0;

  // Not bound by shipped content.
  eng::GameObject* inputVisualsParent = nullptr;
  eng::UIText* areaNameText = nullptr;
  eng::RectTransform* focuser = nullptr;
  eng::UIText* tutorialText = nullptr;
  eng::UIText* playerLevelText = nullptr;
  std::string playerLevelTextStr = "LEVEL {levelNum}";
  eng::UIImage* playerLevelFilledBar = nullptr;
  std::vector<eng::RectTransform*> floatingXpTextRectTransforms;
  std::vector<eng::UIText*> floatingXpTexts;
  std::string floatingXpTextStr = "+XP";
  int currentFloatingXpTextIndex = 0;
  std::vector<eng::GameObject*> cooldownLocks;
  eng::RectTransform* joystick_outer = nullptr;
  eng::RectTransform* joystick_inner = nullptr;
  std::vector<eng::UIImage*> fuelFilledBars;
  eng::GameObject* finishMenu = nullptr;
  eng::GameObject* keepOrSellMenu = nullptr;
  eng::GameObject* chooseOneMenu = nullptr;
  eng::GameObject* rightArrowOnFinishMenu = nullptr;
  eng::GameObject* leftArrowOnFinishMenu = nullptr;
  eng::GameObject* keepOneButtonOnFinishMenu = nullptr;
  eng::GameObject* orTextOnFinishMenu = nullptr;
  eng::Button* chooseButtonOnFinishMenu = nullptr;
  eng::GameObject* showRoomButton = nullptr;
  eng::GameObject* ownedTextInFinish = nullptr;
  std::string completionString = "%{value} COMPLETED";
};

}  // namespace game
