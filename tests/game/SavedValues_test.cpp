// Saved values outside what the game can reach, written as real save files before a start:
// each is taken within its range, and the game starts on a level it can play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "MoneyTestScene.h"
#include "game/combat/PlayerShootingController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveStream.h"
#include "game/flow/SavedValues.h"

using namespace game;

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

struct SavedValuesScene : money_test::MoneyScene {
  template <class T>
  void WriteSave(const std::string& key, T value) {
    const std::vector<uint8_t> bytes = EncodeSaveStream(value);
    std::ofstream(root / "data" / (key + ".vexil"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void ClearData() {
    std::filesystem::remove_all(root / "data");
    std::filesystem::create_directories(root / "data");
    eng::ClearLog();
  }
  int RangeLines() const {
    int n = 0;
    for (const std::string& line : eng::LogLines())
      n += line.find("out of range") != std::string::npos || line.find("not a balance") != std::string::npos;
    return n;
  }
  LevelManager& levels() { return *LevelManager::Instance; }
};

}  // namespace

// The scene ships two level templates. A level above them with no template played before
// (0, or a number below it) draws one.
TEST_F(SavedValuesScene, LevelNumbersStayWhereALevelCanBePlayed) {
  struct Case {
    int32_t lastLevelNum, lastLoadedLevelNum;
    int32_t level;     // the level started on
    int32_t template_;  // the template loaded, 0 for either
    int lines;
  };
  const Case cases[] = {
      {2, 1, 2, 2, 0},
      {0, 0, 1, 1, 1},
      {-5, 0, 1, 1, 1},
      {kIntMin, kIntMin, 1, 1, 2},
      {kIntMax, 2, kMaxLevelNumber, 1, 1},  // above the templates: another than the last one
      {kMaxLevelNumber, 1, kMaxLevelNumber, 2, 0},
      {5, -1, 5, 0, 1},
      {5, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastLevelNum) + " / " + std::to_string(c.lastLoadedLevelNum));
    ClearData();
    WriteSave<int32_t>("lastLevelNum", c.lastLevelNum);
    WriteSave<int32_t>("lastLoadedLevelNum", c.lastLoadedLevelNum);
    Start();
    EXPECT_EQ(levels().GetLevelNum(), c.level);
    const int32_t loaded = levels().GetLastPlayedLevelNum();
    if (c.template_ != 0) {
      EXPECT_EQ(loaded, c.template_);
    }
    EXPECT_TRUE(loaded == 1 || loaded == 2) << loaded;
    EXPECT_NE(levels().GetLevel(), nullptr) << "a track to play on";
    EXPECT_EQ(RangeLines(), c.lines);
  }
}

TEST_F(SavedValuesScene, WinningTheLastLevelNumberDoesNotOverflow) {
  WriteSave<int32_t>("lastLevelNum", kMaxLevelNumber);
  Start();
  GameManager::SetGamePhase(GameManager::GamePhase::Finishing);
  GameManager::PlayerFinished();
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), kMaxLevelNumber);
  levels().NextLevel();
  EXPECT_EQ(levels().GetLevelNum(), kMaxLevelNumber);
  EXPECT_NE(levels().GetLevel(), nullptr);
}

TEST_F(SavedValuesScene, UpgradeLevelsStayWithinWhatPurchasesReach) {
  struct Case {
    const char* key;
    const char* button;
    int32_t saved;
    int32_t level;  // 0: the highest level purchases reach
  };
  // The capped buttons stop at their maxLevel (5 here); income has no cap.
  const Case cases[] = {
      {"incomeLevel", "Income", 3, 3},         {"incomeLevel", "Income", 0, 1},
      {"incomeLevel", "Income", kIntMin, 1},   {"incomeLevel", "Income", kIntMax, 0},
      {"powerLevel", "Power", kIntMin, 1},     {"powerLevel", "Power", kIntMax, 5},
      {"powerLevel", "Power", 1000000, 5},     {"powerLevel", "Power", 5, 5},
      {"widthLevel", "Width", -1, 1},          {"widthLevel", "Width", kIntMax, 5},
      {"lengthLevel", "Length", kIntMin, 1},   {"lengthLevel", "Length", 4, 4},
      {"lengthLevel", "Length", 6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
    ClearData();
    WriteSave<int32_t>(c.key, c.saved);
    Start();
    auto& button = *Obj(std::string("/Canvas/Buttons/") + c.button).GetComponent<IncrementalButton>();
    if (c.level != 0) {
      EXPECT_EQ(button.GetLevel(), c.level);
    } else {
      // The first level whose price is past every float: the one before it had a price.
      EXPECT_GT(button.GetLevel(), 1);
      EXPECT_LT(button.GetLevel(), kMaxUpgradeLevel);
      EXPECT_TRUE(std::isinf(button.GetCurrentCost()));
      button.SetLevel(button.GetLevel() - 1, false);
      EXPECT_TRUE(std::isfinite(button.GetCurrentCost()));
    }
    EXPECT_EQ(RangeLines(), c.level == c.saved ? 0 : 1);
    EXPECT_TRUE(std::isfinite(money().playerIncomeRate));
    const auto& shooter = *PlayerShootingController::Instance;
    EXPECT_GE(shooter.GetStartingPower(), 1);
    EXPECT_TRUE(std::isfinite(shooter.GetStartingWidth()));
    // The shooter takes the same level as its button: at the cap, the cap's power and width.
    // The shooter's defaults: power 1 and width 1, raised by 1 and by 0.15 a level.
    if (std::string(c.key) == "powerLevel" && c.level != 0) {
      EXPECT_EQ(shooter.GetStartingPower(), c.level);
    }
    if (std::string(c.key) == "widthLevel" && c.level != 0) {
      EXPECT_FLOAT_EQ(shooter.GetStartingWidth(), 1 + 0.15f * float(c.level - 1));
    }
  }
}

TEST_F(SavedValuesScene, MoneyThatIsNotABalanceCountsAsNone) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float saved, balance;
    const char* shown;
    int lines;
  };
  const Case cases[] = {{12.5f, 12.5f, "12.5$", 0}, {nan, 0, "0$", 1},       {inf, 0, "0$", 1},
                        {-inf, 0, "0$", 1},      {-446.77f, 0, "0$", 1}, {-0.0f, 0, "0$", 0},
                        {3.4e38f, 3.4e38f, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    ClearData();
    WriteSave<float>("totalMoney", c.saved);
    Start();
    EXPECT_EQ(money().totalMoney, c.balance);
    if (c.shown) {
      EXPECT_EQ(Text("/Canvas/MoneyText"), c.shown);
    }
    EXPECT_EQ(RangeLines(), c.lines);
    // The largest balance stays a balance when it grows: saved back, it is read again.
    money().EarnMoney(1e38f, {0, 0, 0});
    EXPECT_TRUE(std::isfinite(money().totalMoney));
    EXPECT_TRUE(std::isfinite(SaveSystem<float>::Load("totalMoney", nan)));
  }
}
