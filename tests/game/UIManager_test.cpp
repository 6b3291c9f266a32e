#include <gtest/gtest.h>

#include <cctype>

#include "MoneyTestScene.h"
#include "engine/platform/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/view/Camera.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"

using namespace game;
using money_test::MoneyScene;
namespace fs = std::filesystem;

namespace {

float Fill(eng::GameObject& o) { return o.GetComponent<eng::UIImage>()->fillAmount(); }

}  // namespace

TEST_F(MoneyScene, FreshStartShowsLevelOneAndNoMoney) {
  Start();
  EXPECT_EQ(Text("/Canvas/LevelText"), "LEVEL 1");
  EXPECT_EQ(Text("/Canvas/MoneyText"), "0$");
  EXPECT_TRUE(Shown("/Canvas/Buttons"));
  EXPECT_FALSE(Shown("/Canvas/SuccessPanel"));
  EXPECT_EQ(ui().CoinPool().size(), 20u);
}

TEST_F(MoneyScene, WhenNoLevelTemplateLoadsTheScreenSaysSo) {
  for (int i = 1; i <= 2; ++i) fs::remove(root / "content" / "Resources" / "Levels" / ("Level" + std::to_string(i) + ".json"));
  eng::ClearPrefabCache();
  Start();
  EXPECT_EQ(Text("/Canvas/LevelText"), "NO LEVELS");
}

TEST_F(MoneyScene, LabelsReplaceTheirPlaceholders) {
  Start();
  ui().UpdateLevelText(12);
  EXPECT_EQ(Text("/Canvas/LevelText"), "LEVEL 12");
  ui().UpdateCollectableCounter(1234);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "1.2K$");
  ui().SetPlayerLevelTracker(0.25f, 7);
  EXPECT_EQ(Text("/Canvas/PlayerLevel"), "LEVEL 7");
  EXPECT_FLOAT_EQ(Fill(Obj("/Canvas/PlayerBar")), 0.25f);
  ui().SetAreaNameText("{levelNum} Dunes");
  EXPECT_EQ(Text("/Canvas/AreaName"), "{levelNum} Dunes");
  ui().SetCompletionText(75);
  EXPECT_EQ(Text("/Canvas/Completion"), "%75 COMPLETED");
  ui().SetMonenyEarnedText(1234);  // the same label: the later call wins
  EXPECT_EQ(Text("/Canvas/Completion"), "1.2K$ EARNED");

  // Where the device writes a decimal comma (the web build takes the browser's).
  ASSERT_TRUE(eng::UseDecimalSeparator(",", "the test"));
  ui().UpdateCollectableCounter(1234);
  ui().SetCompletionText(12.5f);
  eng::UseDecimalSeparator(".", "the test");
  EXPECT_EQ(Text("/Canvas/MoneyText"), "1,2K$");
  EXPECT_EQ(Text("/Canvas/Completion"), "%12,5 COMPLETED");
}

TEST_F(MoneyScene, EditedFormatsWithoutOrWithRepeatedPlaceholders) {
  Start(
      R"(, "levelTextStr": "{levelNum} of {levelNum}", "totalMoneyTextStr": "COINS", "completionString": "{Value}")");
  ui().UpdateLevelText(3);
  EXPECT_EQ(Text("/Canvas/LevelText"), "3 of 3");
  ui().UpdateCollectableCounter(50);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "COINS");
  ui().SetCompletionText(10);  // the match is case-sensitive
  EXPECT_EQ(Text("/Canvas/Completion"), "{Value}");
}

TEST_F(MoneyScene, AnimatedMoneyCounter) {
  Start();
  ui().UpdateCollectableCounter(7);
  ui().UpdateTotalMoneyText(0);
  Step(0.6f);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "7$");
  ui().UpdateTotalMoneyText(1234);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "7$");  // animated, not set at once
  world->Step(1.0f / 60);
  const std::string target = "1.2K$", early = Text("/Canvas/MoneyText");
  ASSERT_EQ(early.size(), target.size()) << "the places not yet revealed show numerals: " << early;
  for (size_t i = 0; i < early.size(); ++i)
    EXPECT_TRUE(early[i] == target[i] || std::isdigit(static_cast<unsigned char>(early[i]))) << early;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(early.back()))) << early;
  Step(0.6f);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "1.2K$");
}

TEST_F(MoneyScene, LevelProgressFill) {
  Start();
  struct Case {
    int collected, required;
    float fill;
  };
  const Case cases[] = {{5, 0, 0}, {15, 10, 1}, {-3, 10, 0}, {3, 12, 0.25f}};
  for (const Case& c : cases) {
    ui().UpdateLevelProgress(c.collected, c.required);
    EXPECT_FLOAT_EQ(Fill(Obj("/Canvas/Progress")), c.fill) << c.collected << "/" << c.required;
  }
  ui().UpdateFuelMeter(0.4f);
  EXPECT_FLOAT_EQ(Fill(Obj("/Canvas/Fuel0")), 0.4f);
  EXPECT_FLOAT_EQ(Fill(Obj("/Canvas/Fuel1")), 0.4f);
}

TEST_F(MoneyScene, RunStartAndResetShowAndHideTheRightThings) {
  Start();
  ui().StartToMove();
  EXPECT_FALSE(Shown("/Canvas/Buttons"));
  EXPECT_FALSE(Shown("/Canvas/ShowRoom"));
  ui().ShowSuccessPanel();
  ui().ShowFailPanel();
  EXPECT_TRUE(Shown("/Canvas/SuccessBG"));
  EXPECT_TRUE(Shown("/Canvas/FailPanel"));
  ui().ResetUI();
  for (const char* p : {"/Canvas/SuccessBG", "/Canvas/SuccessPanel", "/Canvas/FailBG", "/Canvas/FailPanel"})
    EXPECT_FALSE(Shown(p)) << p;
  EXPECT_TRUE(Shown("/Canvas/Buttons"));
  EXPECT_FALSE(Shown("/Canvas/ShowRoom"));  // nothing shows it again
}

// The reset clears what each part of the HUD left mid-animation, and their tweens stop with it:
// a floating money text, a gate's text and the loss's flash.
TEST_F(MoneyScene, ALevelResetTakesOffWhatTheLastLevelLeftOnTheScreen) {
  Start(R"(, "floatingGateTexts": ["/Canvas/AreaName"], "failFlash": "/Canvas/PlayerBar")");
  ui().FloatMoneyText({0, 0, 0}, 12);
  ui().FloatGateText("POWER +1", eng::Color{1, 1, 1, 1}, {0, 0, 0});
  ui().FlashFailure();
  Step(0.2f);
  ASSERT_GT(Obj("/Canvas/Float0").transform().localScale().x, 0.1f);
  ASSERT_GT(Obj("/Canvas/AreaName").transform().localScale().x, 0.1f);
  ASSERT_TRUE(Shown("/Canvas/PlayerBar"));
  ui().ResetUI();
  for (int i = 0; i < 2; ++i) {  // at once, and still once the tweens would have run on
    EXPECT_EQ(Text("/Canvas/Float0"), "");
    EXPECT_EQ(Obj("/Canvas/Float0").transform().localScale().x, 0);
    EXPECT_EQ(Text("/Canvas/AreaName"), "");
    EXPECT_EQ(Obj("/Canvas/AreaName").transform().localScale().x, 0);
    EXPECT_FALSE(Shown("/Canvas/PlayerBar"));
    Step(0.5f);
  }
}

TEST_F(MoneyScene, EndPanelsArriveByNameAfterTheirDelays) {
  Start();
  GameManager::SetGamePhase(GameManager::GamePhase::Running);
  GameManager::PlayerFailed();
  Step(0.45f);
  EXPECT_FALSE(Shown("/Canvas/FailPanel"));
  Step(0.1f);
  EXPECT_TRUE(Shown("/Canvas/FailPanel"));
  EXPECT_TRUE(Shown("/Canvas/FailBG"));

  ui().ResetUI();
  GameManager::SetGamePhase(GameManager::GamePhase::Finishing);
  GameManager::PlayerFinished();
  Step(1.45f);
  EXPECT_FALSE(Shown("/Canvas/SuccessPanel"));
  Step(0.1f);
  EXPECT_TRUE(Shown("/Canvas/SuccessPanel"));
  EXPECT_TRUE(Shown("/Canvas/SuccessBG"));
}

// Notes the level label at every pulse, to tell whether a pulse came after the reload.
struct LabelAtPulse : eng::Haptics {
  explicit LabelAtPulse(const eng::UIText* l) : label(l) {}
  const eng::UIText* label;
  std::vector<std::string> labels;
  void Note() { labels.push_back(label->text); }
  void Success() override { Note(); }
  void Failure() override { Note(); }
  void MediumImpact() override { Note(); }
};

TEST_F(MoneyScene, NextAndRestartButtonsReloadThenPulse) {
  Start();
  ui().StartToMove();
  ui().ShowFailPanel();
  auto haptics = std::make_unique<LabelAtPulse>(Obj("/Canvas/LevelText").GetComponent<eng::UIText>());
  LabelAtPulse* seen = haptics.get();
  eng::Platform::Install(std::move(haptics));

  ui().OnClickNextLevelBtn();
  EXPECT_EQ(LevelManager::Instance->GetLevelNum(), 2);
  EXPECT_EQ(Text("/Canvas/LevelText"), "LEVEL 2");
  EXPECT_FALSE(Shown("/Canvas/FailPanel"));  // the reload's reset hid it
  EXPECT_TRUE(Shown("/Canvas/Buttons"));
  // The load's own pulse, then the button's, both after the new level is in.
  EXPECT_EQ(seen->labels, (std::vector<std::string>{"LEVEL 2", "LEVEL 2"}));

  ui().UpdateLevelText(99);  // the restart must put the label back to the level's own
  ui().OnClickRestartBtn();
  EXPECT_EQ(LevelManager::Instance->GetLevelNum(), 2);
  EXPECT_EQ(seen->labels, (std::vector<std::string>{"LEVEL 2", "LEVEL 2", "LEVEL 2", "LEVEL 2"}));
  ui().OnClickButton("anything");
  EXPECT_EQ(seen->labels.size(), 5u);
  eng::Platform::Install(std::unique_ptr<eng::Haptics>());
}

TEST_F(MoneyScene, FinishMenuFamily) {
  Start();
  ui().OpenChooseOneMenu();
  EXPECT_TRUE(Shown("/Canvas/Finish/ChooseOne"));
  EXPECT_TRUE(Shown("/Canvas/Finish/Left"));
  EXPECT_TRUE(Shown("/Canvas/Finish/Right"));
  ui().OpenFinishMenu();  // always opens on keep-or-sell
  EXPECT_TRUE(Shown("/Canvas/Finish"));
  EXPECT_TRUE(Shown("/Canvas/Finish/KeepOrSell"));
  EXPECT_FALSE(Shown("/Canvas/Finish/ChooseOne"));
  EXPECT_TRUE(Shown("/Canvas/Finish/Left"));  // closing the page leaves the arrows
  ui().CloseFinishMenu();
  EXPECT_FALSE(Shown("/Canvas/Finish"));
  EXPECT_TRUE(Shown("/Canvas/Finish/KeepOrSell"));  // pages left as they are
  ui().OpenKeepOneButton();
  EXPECT_TRUE(Shown("/Canvas/Finish/KeepOne"));
  EXPECT_TRUE(Shown("/Canvas/Finish/Or"));
  ui().CloseKeepOneButton();
  EXPECT_FALSE(Shown("/Canvas/Finish/Or"));
  ui().SetActiveChooseButton(false);
  EXPECT_FALSE(Shown("/Canvas/Finish/Choose"));
  ui().SetOwnedText(true);
  EXPECT_TRUE(Shown("/Canvas/Finish/Owned"));
}

TEST_F(MoneyScene, TutorialFocuserJoystickAndLocks) {
  Start();
  ui().SetTutorialText("Swipe", false);
  EXPECT_FALSE(Shown("/Canvas/Tutorial"));
  EXPECT_EQ(Text("/Canvas/Tutorial"), "Swipe");  // a hidden label still takes the text
  ui().SetTutorialText("Go", true);
  EXPECT_TRUE(Shown("/Canvas/Tutorial"));

  eng::RectTransform* focuser = Obj("/Canvas/Focuser").GetComponent<eng::RectTransform>();
  ui().OpenFocuser({30, 40, 5}, true);
  EXPECT_TRUE(Shown("/Canvas/Focuser"));
  EXPECT_NEAR(focuser->anchoredPosition().x, 30, 1e-3);
  EXPECT_NEAR(focuser->anchoredPosition().y, 40, 1e-3);
  const eng::Vec3 world{1, 2, 0};
  const eng::Vec3 canvas = ui().WorldPosToScreenPointCamera(world);
  ui().OpenFocuser(world, false);
  EXPECT_NEAR(focuser->anchoredPosition().x, canvas.x, 1e-3);
  EXPECT_NEAR(focuser->anchoredPosition().y, canvas.y, 1e-3);

  ui().SetJoystickOuterPos({100, 200, 0}, false);
  EXPECT_FALSE(Shown("/Canvas/JoyOuter"));
  EXPECT_EQ(Obj("/Canvas/JoyOuter").transform().position(), (eng::Vec3{100, 200, 0}));
  ui().SetJoystickInnerPos({10, 20, 0}, true);
  EXPECT_TRUE(Shown("/Canvas/JoyInner"));

  ui().CloseCooldownLock(1);
  EXPECT_TRUE(Shown("/Canvas/Lock0"));
  EXPECT_FALSE(Shown("/Canvas/Lock1"));
  ui().CloseCooldownLock(7);  // out of range: one line, nothing else
  EXPECT_TRUE(Shown("/Canvas/Lock0"));
}

TEST_F(MoneyScene, WorldAndScreenConversions) {
  Start();
  // The camera is 10 units behind the origin, looking along +Z at a 1080 x 1920 screen.
  const eng::Vec2 centre = ui().WorldPosToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 540, 1e-2);
  EXPECT_NEAR(centre.y, 960, 1e-2);
  const eng::Vec3 back = ui().ScreenPointToWorldPos({540, 960}, 10);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
  const eng::Vec2 right = ui().WorldPosToScreenPoint({1, 0, 0});
  EXPECT_GT(right.x, 540);
  // Relative to the canvas centre, in canvas units (scale 1 at the reference resolution).
  const eng::Vec3 anchored = ui().WorldPosToScreenPointCamera({1, 0, 0});
  EXPECT_NEAR(anchored.x, right.x - 540, 1e-2);
  EXPECT_NEAR(anchored.y, 0, 1e-2);
  EXPECT_EQ(anchored.z, 0);
}

TEST_F(MoneyScene, PanelMethodsAreReachableByName) {
  Start();
  Obj("/Managers").SendMessage("ShowSuccessPanel");
  Obj("/Managers").SendMessage("ShowFailPanel");
  EXPECT_TRUE(Shown("/Canvas/SuccessPanel"));
  EXPECT_TRUE(Shown("/Canvas/FailPanel"));
}

TEST_F(MoneyScene, TheSuccessPanelShowsTheLevelAndCountsUpWhatTheRunEarned) {
  Start(R"(, "successLevelText": "/Canvas/Tutorial", "successLevelTextStr": "LEVEL {levelNum}",
            "moneyEarnedString": "+{value}$")");
  money().EarnMoney(30, {0, 0, 0});  // before the run: not part of what it earned
  ui().StartToMove();
  money().EarnMoney(42, {0, 0, 0});
  ui().ShowSuccessPanel();
  EXPECT_TRUE(Shown("/Canvas/SuccessPanel"));
  EXPECT_EQ(Text("/Canvas/Tutorial"), "LEVEL 1");
  EXPECT_EQ(Text("/Canvas/Completion"), "+0$");
  Step(0.3f);
  const int partway = std::stoi(Text("/Canvas/Completion").substr(1));
  EXPECT_GT(partway, 0);
  EXPECT_LT(partway, 42);
  Step(1.0f);
  EXPECT_EQ(Text("/Canvas/Completion"), "+42$");
  EXPECT_NEAR(ui().MoneyEarnedThisRun(), 42, 1e-4f);
  // It pops in: smaller at first, full size once settled.
  EXPECT_NEAR(Obj("/Canvas/SuccessPanel").transform().localScale().x, 1, 1e-3f);
}

// A first run's earnings are the whole balance: the panel never reads above the counter beside
// it, for a win or a loss, at amounts the short form rounds.
TEST_F(MoneyScene, WhatARunEarnedNeverReadsAboveTheBalance) {
  Start(R"(, "moneyEarnedString": "+{value}$", "failEarnedText": "/Canvas/Tutorial",
            "failEarnedTextStr": "+{value}$ EARNED")");
  const struct {
    float earned;
    const char* balance;
  } cases[] = {{1450, "1.4K$"}, {19.96f, "19.9$"}, {2999999, "2.99M$"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earned);
    ui().ResetUI();
    money().totalMoney = 0;
    GameManager::SetGamePhase(GameManager::GamePhase::Start);
    GameManager::StartToMove();
    money().EarnMoney(c.earned, {0, 0, 0});
    ui().UpdateCollectableCounter(money().totalMoney);
    EXPECT_EQ(Text("/Canvas/MoneyText"), c.balance);
    ui().ShowSuccessPanel();
    Step(1.5f);
    EXPECT_EQ(Text("/Canvas/Completion"), std::string("+") + c.balance);
    ui().ShowFailPanel();
    EXPECT_EQ(Text("/Canvas/Tutorial"), std::string("+") + c.balance + " EARNED");
  }
}

// What the end panels call earned is what the run's kills paid: not the balance before it,
// not the space bar's development money. A won run's panel then pops in its medals.
TEST_F(MoneyScene, EndPanelsShowWhatTheKillsEarnedNotTheSpaceBarsMoney) {
  Start(R"(, "moneyEarnedString": "+{value}$", "failEarnedText": "/Canvas/Tutorial",
            "failEarnedTextStr": "+{value}$ EARNED")");
  using Phase = GameManager::GamePhase;
  money().EarnMoney(30, {0, 0, 0});  // before the run
  GameManager::StartToMove();
  money().EarnMoney(10, {0, 0, 0});
  world->input().QueueKey(eng::Key::Space);
  Step(0.05f);
  EXPECT_FLOAT_EQ(money().totalMoney, 540);
  EXPECT_FLOAT_EQ(ui().MoneyEarnedThisRun(), 10);
  GameManager::SetGamePhase(Phase::Finishing);  // past the finish line, the crowd still coming
  money().EarnMoney(6, {0, 0, 0});
  GameManager::PlayerFinished();
  EXPECT_FLOAT_EQ(money().totalMoney, 546);  // no money of its own: the shop's pace stays
  Step(1.5f + 1.0f);
  EXPECT_TRUE(Shown("/Canvas/SuccessPanel"));
  EXPECT_EQ(Text("/Canvas/Completion"), "+16$");

  // A lost run: its kills are shown as earned on the fail panel, the space bar's money is not.
  ui().ResetUI();
  GameManager::SetGamePhase(Phase::Start);
  GameManager::StartToMove();
  money().EarnMoney(7, {0, 0, 0});
  world->input().QueueKey(eng::Key::Space);
  Step(0.05f);
  GameManager::PlayerFailed();
  Step(0.6f);
  EXPECT_TRUE(Shown("/Canvas/FailPanel"));
  EXPECT_EQ(Text("/Canvas/Tutorial"), "+7$ EARNED");
}
