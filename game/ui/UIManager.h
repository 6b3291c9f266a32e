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

// Owns every element of the screen-overlay HUD canvas: the level label, the money counter,
// the end panels, the upgrade-button panel, the floating money and XP texts, the coin flights
// to the money bar, and a set of widgets that scene controls may drive. Other code never
// touches UI elements itself; it calls UIManager::Instance.
class UIManager : public eng::Component {
  ENG_REFLECT(UIManager);

 public:
  static inline UIManager* Instance = nullptr;

  // Driven by the game.
  void UpdateLevelText(int levelNum);
  // In place of the level number when no level template loads at all.
  void ShowNoLevelToPlay();
  void UpdateCollectableCounter(float totalMoney);
  void ResetUI();
  void StartToMove();
  void ShowSuccessPanel();  // reached by name: "ShowSuccessPanel"
  void ShowFailPanel();     // reached by name: "ShowFailPanel"
  // For the headless state file and tests.
  bool IsSuccessPanelShown() const;
  bool IsFailPanelShown() const;
  void OnClickNextLevelBtn();
  void OnClickRestartBtn();
  void OnClickButton(const std::string& tag);

  // Called by no other part; scene controls may call them.
  void HideSuccessPanel();
  void HideFailPanel();
  void ShowIncrementalButtons();
  void HideIncrementalButtons();
  void OpenInputVisuals();
  void CloseInputVisuals();
  void SetAreaNameText(const std::string& areaName);
  void OpenFocuser();
  void CloseFocuser();
  void OpenFocuser(eng::Vec3 pos, bool ancharedPos); // spelling kept: saved content and callers use it
  void SetTutorialText(const std::string& message, bool enabled);
  void SetPlayerLevelTracker(float normalizedXP, int levelNum);
  void CloseCooldownLock(int index);
  void SetJoystickOuterPos(eng::Vec3 screenPos);
  void SetJoystickInnerPos(eng::Vec3 screenPos);
  void SetJoystickOuterPos(eng::Vec3 screenPos, bool open);
  void SetJoystickInnerPos(eng::Vec3 screenPos, bool open);
  void UpdateFuelMeter(float normalizedVal);
  void UpdateLevelProgress(int collectedMiniCubeCount, int requiredMiniCubeCount);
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
  void SetCompletionText(float completionRate);
  void SetMonenyEarnedText(float moneyVal); // spelling kept: saved content and callers use it
  void UpdateTotalMoneyText(float totalMoney);

  // Conversions through the scene's main camera. Screen points are pixels, origin
  // bottom-left; on the overlay canvas a UI element's world position is its screen point.
  eng::Vec2 WorldPosToScreenPoint(eng::Vec3 worldPos) const;
  eng::Vec3 ScreenPointToWorldPos(eng::Vec2 screenPoint, float valZ) const;
  eng::Vec3 WorldPosToScreenPointCamera(eng::Vec3 pos) const;

  // Feedback. The change a gate made, floated over the runner in the gate's colour.
  void FloatGateText(const std::string& text, eng::Color color, eng::Vec3 worldPos);
  // A red flash over the screen the moment the level is lost.
  void FlashFailure();
  // Counts the money counter down from one balance to another (after a purchase).
  void CountMoneyDown(float from, float to);
  // What this run's kills earned (the space bar's development money is not earned).
  float MoneyEarnedThisRun() const;
  int FloatingGateTextIndex() const { return currentFloatingGateTextIndex_; }

  // Floating texts and coin flights.
  void FloatMoneyText(eng::Vec3 worldPos, float moneyAmount);
  void FloatXpText(float xpVal, eng::Vec3 worldPos);
  void SendCoinsToMoneyBar(float value, eng::Vec3 pos);
  eng::Vec3 GetTotalMoneyIconScreenPoint() const;

  // For tests and tools: every coin made so far, in order of last use.
  const eng::RingQueue<eng::RectTransform*>& CoinPool() const { return coinPool; }
  float CoinMovementTime() const { return coinMovementTime; }
  // Bursts sent, and the coins they could not show because every coin was flying.
  int64_t CoinBurstsSent() const { return coinBursts_; }
  int64_t CoinBurstsCutShort() const { return coinBurstsCutShort_; }
  int64_t CoinsNotShown() const { return coinsNotShown_; }
  int FloatingMoneyTextIndex() const { return currentFloatingMoneyTextIndex; }
  int FloatingXpTextIndex() const { return currentFloatingXpTextIndex; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnDestroyed() override;

 private:
  void SetShowRoomButton(bool val);
  // Pops a panel in: it grows from a little smaller with an overshoot.
  void PopIn(eng::RectTransform* panel);
  void PlayWinMedals();
  // Hides what the last level left on the screen: flying coins, floating texts, the flash.
  void ClearLevelLeftovers();
  eng::RectTransform* GetNextCoin();
  eng::RectTransform* SpawnCoin();

  eng::RectTransform* canvasRectTransform = nullptr;
  std::vector<eng::RectTransform*> floatingMoneyTextRectTransforms;
  std::vector<eng::UIText*> floatingMoneyTexts;
  int currentFloatingMoneyTextIndex = 0;
  std::string floatingMoneyTextStr = "{money}$";
  eng::UIText* totalMoneyText = nullptr;
  std::string totalMoneyTextStr = "{money}$";
  eng::GameObject* inputVisualsParent = nullptr;
  eng::UIText* levelText = nullptr;
  std::string levelTextStr = "LEVEL {levelNum}";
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
  eng::GameObject* successBG = nullptr;
  eng::RectTransform* successPanel = nullptr;
  eng::GameObject* failBG = nullptr;
  eng::RectTransform* failPanel = nullptr;
  std::vector<eng::GameObject*> cooldownLocks;
  eng::GameObject* incrementalbButtonsParent = nullptr; // spelling kept: saved content and callers use it
  eng::RectTransform* joystick_outer = nullptr;
  eng::RectTransform* joystick_inner = nullptr;
  std::vector<eng::UIImage*> fuelFilledBars;
  eng::UIImage* levelProgressFilledBar = nullptr;
  eng::GameObject* finishMenu = nullptr;
  eng::GameObject* keepOrSellMenu = nullptr;
  eng::GameObject* chooseOneMenu = nullptr;
  eng::GameObject* rightArrowOnFinishMenu = nullptr;
  eng::GameObject* leftArrowOnFinishMenu = nullptr;
  eng::GameObject* keepOneButtonOnFinishMenu = nullptr;
  eng::GameObject* orTextOnFinishMenu = nullptr;
  eng::Button* chooseButtonOnFinishMenu = nullptr;
  float valuePerCoin = 5;
  eng::Prefab coinPrefab;
  eng::RingQueue<eng::RectTransform*> coinPool;  // keeps its capacity: cycling coins allocates nothing
  float coinMovementTime = 2;
  // The most kills a second that play brings (one coin each); with the flight time it sizes
  // the coin pool. 0 makes the smallest pool, one burst's worth.
  float peakKillsPerSecond = 0;
  int coinPoolSize_ = 20;
  eng::Easing coinMovementEase = eng::Easing::InBack;
  eng::UIText* completionText = nullptr;
  std::string completionString = "%{value} COMPLETED";
  std::string moneyEarnedString = "{value}$ EARNED";
  eng::RectTransform* moneyIconInMoneyBar = nullptr;
  eng::GameObject* showRoomButton = nullptr;
  eng::GameObject* ownedTextInFinish = nullptr;
  // The success panel's level line, with "{levelNum}" for the number.
  eng::UIText* successLevelText = nullptr;
  std::string successLevelTextStr = "LEVEL {levelNum}";
  eng::UIImage* failFlash = nullptr;
  std::vector<eng::UIText*> floatingGateTexts;
  int currentFloatingGateTextIndex_ = 0;
  int64_t coinBursts_ = 0, coinBurstsCutShort_ = 0, coinsNotShown_ = 0;
  // The success panel's reward moment: how cleanly the run went (RunRating), as medals
  // shown one after another and a word, one per medal count.
  RunRating* runRating = nullptr;
  std::vector<eng::GameObject*> winMedals;
  eng::UIText* ratingText = nullptr;
  std::vector<std::string> ratingWords;
  // What a lost run earned, on the fail panel.
  eng::UIText* failEarnedText = nullptr;
  std::string failEarnedTextStr = "+{value}$ EARNED";
  float panelEarned_ = 0;
};

}  // namespace game
