/*
 * Runs the money manager inside a loaded scene and checks each result from outside: the balance in
 * memory, the saved file, the counter text and the coins, texts or particles that show it. Nearly
 * every test starts a scene, calls the manager and, where money flies as objects, steps the world
 * until it has landed. The save folder outlives a scene start, so tests that loop over cases empty
 * it first, while the restart test depends on it. One test builds a bare world without the shared
 * fixture, to see the manager work with no UI.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MoneyTestScene.h"
#include "engine/fx/ParticleSystem.h"
#include "game/economy/RequiredInstance.h"

using namespace game;
using money_test::MoneyScene;

namespace {

// Counts active objects instead of taking the pool's size, because the pool also holds coins that
// are not on show. Each true adds 1 to the sum.
int ShownCoins(const UIManager& ui) {
  int n = 0;
  for (eng::RectTransform* c : ui.CoinPool()) n += c->gameObject().activeSelf();
  return n;
}

// Reads the save itself, not the manager's copy. The fallback of -1 stands for "nothing was
// saved", so a test that checks for a save must not end on a balance of exactly -1.
float SavedBalance() { return SaveSystem<float>::Load("totalMoney", -1); }

}  // namespace

TEST_F(MoneyScene, EarningAppliesTheIncomeRateSavesAndShowsTheCreditedAmount) {
  // At a rate of 1.15: 10 credits 11.5 (one decimal from 10 up: "11.5"),
  // 5 credits 5.75. The coins tell the credited amount too: ceil(11.5 / 5) = 3, ceil(5.75 / 5) = 2.
  struct Case {
    const char* mode;
    float addition, credited;
    const char* counter;
    const char* floatText;  // text of the first floating money text afterwards
    int coins;
    bool particle;
  };
  const Case cases[] = {{"FloatingText", 10, 11.5f, "11.5$", "11.5$", 0, false},
                        {"FloatingText", 5, 5.75f, "5.75$", "5.75$", 0, false},
                        {"Coin", 10, 11.5f, "11.5$", "", 3, false},
                        {"Coin", 5, 5.75f, "5.75$", "", 2, false},
                        {"Particle", 10, 11.5f, "11.5$", "", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.addition));
    // Starting a scene loads the last saved balance. Without an empty folder the second case would
    // begin at 11.5 and end at 17.25 instead of 5.75.
    std::filesystem::remove_all(root / "data");
    std::filesystem::create_directories(root / "data");
    // The extra text is spliced in behind existing JSON fields, hence its leading comma.
    Start("", std::string(R"(, "sendingMoneyInUI": ")") + c.mode + "\"");
    money().UpgradeIncome(0.15f);
    money().EarnMoney(c.addition, {3, 1, 2});
    EXPECT_FLOAT_EQ(money().totalMoney, c.credited);
    EXPECT_FLOAT_EQ(SavedBalance(), c.credited);
    EXPECT_EQ(Text("/Canvas/MoneyText"), c.counter);
    EXPECT_EQ(Text("/Canvas/Float0"), c.floatText);
    EXPECT_EQ(ShownCoins(ui()), c.coins);
    auto* fx = Obj("/MoneyFx").GetComponent<eng::ParticleSystem>();
    EXPECT_EQ(fx->isPlaying(), c.particle);
    // The effect's position matters only in particle mode, where it must have moved to the point
    // the money was earned at.
    if (c.particle) {
      EXPECT_EQ(fx->transform().position(), (eng::Vec3{3, 1, 2}));
    }
  }
}

TEST_F(MoneyScene, EarningZeroChangesNothingAndShowsNothing) {
  Start("", R"(, "sendingMoneyInUI": "FloatingText")");
  money().EarnMoney(0, {0, 0, 0});
  EXPECT_EQ(money().totalMoney, 0);
  EXPECT_EQ(SavedBalance(), -1);  // nothing written
  EXPECT_EQ(Text("/Canvas/Float0"), "");
  EXPECT_EQ(ui().FloatingMoneyTextIndex(), 0);
  EXPECT_EQ(ShownCoins(ui()), 0);
}

// The rate is still 1 here, so -4 is credited unscaled. The save must read -4 too, which also
// differs from the -1 that means no save.
TEST_F(MoneyScene, NegativeEarningLowersTheBalanceWithoutFloor) {
  Start();
  money().EarnMoney(-4, {0, 0, 0});
  EXPECT_EQ(money().totalMoney, -4);
  EXPECT_EQ(SavedBalance(), -4);
}

TEST_F(MoneyScene, SpendingAndChecking) {
  struct Case {
    float spend;
    float after;
    float saved;  // -1: no save happened
  };
  // From a balance of 10: 12 is refused, so 10 stays and nothing is saved; 10 is allowed and
  // leaves exactly 0; 4 leaves 6.
  const Case cases[] = {{12, 10, -1}, {10, 0, 0}, {4, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spend);
    std::filesystem::remove_all(root / "data");
    std::filesystem::create_directories(root / "data");
    Start();
    // Sets the balance without writing it. A save here would leave 10 on disk, and the refused
    // case could no longer show that spending wrote nothing.
    SetBalanceQuietly(10);
    // Must come before SpendMoney, which changes the balance the check compares against.
    EXPECT_EQ(money().CheckMoney(c.spend), c.spend <= 10);
    money().SpendMoney(c.spend);
    EXPECT_EQ(money().totalMoney, c.after);
    EXPECT_EQ(SavedBalance(), c.saved);
  }
  // The last case left 6, so this asks for 6 out of 6: an amount equal to the balance can be paid.
  EXPECT_TRUE(money().CheckMoney(money().totalMoney));
}

// Each upgrade multiplies the rate: 1.15 * 1.15 = 1.3225, where adding would give 1.30.
TEST_F(MoneyScene, IncomeUpgradesCompound) {
  Start();
  money().UpgradeIncome(0.15f);
  money().UpgradeIncome(0.15f);
  EXPECT_FLOAT_EQ(money().playerIncomeRate, 1.3225f);
  money().ResetMoneyManager();  // a level reset keeps both
  EXPECT_FLOAT_EQ(money().playerIncomeRate, 1.3225f);
}

TEST_F(MoneyScene, RestartLoadsTheLastSavedBalanceAndTheSpaceBarIsNotSaved) {
  Start();
  money().EarnMoney(7, {0, 0, 0});
  // The key is only queued here and takes effect in the following step, adding 500 to the 7
  // earned.
  world->input().QueueKey(eng::Key::Space);
  world->Step(1.0f / 60);
  EXPECT_EQ(money().totalMoney, 507);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "507$");
  // The save folder is deliberately not emptied, so this start reads back the 7 that EarnMoney
  // wrote.
  Start();
  EXPECT_EQ(money().totalMoney, 7);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "7$");
}

TEST_F(MoneyScene, ExplosionCreditsPieceByPiece) {
  Start();
  ASSERT_EQ(money().moneyPool().size(), 20u);
  const size_t routines = world->runningRoutines();
  // An amount of 0 must not even start a routine, although a position is given.
  money().Send3dMoneyObjectsToUI(0, {{0, 0, 0}});
  EXPECT_EQ(world->runningRoutines(), routines);

  // 7 makes the minimum of 20 objects, 0.35 each, placed at the three points in turn.
  money().Send3dMoneyObjectsToUI(7, {{-1000, 0, 0}, {0, 0, 0}, {1000, 0, 0}});
  std::vector<eng::Transform*> order;
  std::vector<float> balances;
  for (int frame = 0; frame < 240; ++frame) {
    // The test relies on a used object moving to the back of the pool: a new active object there
    // means one more was launched. The active check skips the frames before the first launch.
    eng::Transform* back = money().moneyPool().back();
    if (back->gameObject().activeSelf() && (order.empty() || order.back() != back)) {
      order.push_back(back);
      const float x = back->position().x;
      // The points lie 1000 apart, so x still tells the origin once an object has begun to move:
      // below -500 is point 0, above 500 point 2, otherwise point 1. Object 4 must come from point
      // 4 % 3 = 1.
      const int expected = int(order.size() - 1) % 3;
      EXPECT_EQ(x < -500 ? 0 : (x > 500 ? 2 : 1), expected) << "object " << order.size() - 1 << " at x " << x;
    }
    // Notes the balance only when it changed. Two arrivals within one frame would merge into one
    // entry and break the count of 21 below.
    if (balances.empty() || balances.back() != money().totalMoney) balances.push_back(money().totalMoney);
    world->Step(1.0f / 60);
  }
  EXPECT_EQ(order.size(), 20u);
  EXPECT_EQ(money().moneyPool().size(), 20u);  // the prepared objects were enough
  ASSERT_EQ(balances.size(), 21u);             // 0, then one rise per arriving object
  for (size_t i = 1; i < balances.size(); ++i) EXPECT_NEAR(balances[i] - balances[i - 1], 0.35f, 1e-5f);
  EXPECT_NEAR(money().totalMoney, 7, 1e-4);
  EXPECT_EQ(SavedBalance(), money().totalMoney);

  // Flown objects stay active at zero scale, so the next explosion makes new ones.
  money().Send3dMoneyObjectsToUI(100, {{0, 0, 0}});
  for (int frame = 0; frame < 60; ++frame) world->Step(1.0f / 60);
  EXPECT_EQ(money().moneyPool().size(), 40u);
}

TEST_F(MoneyScene, ExplosionWithoutPositionsDoesNothing) {
  Start();
  const size_t routines = world->runningRoutines();
  money().Send3dMoneyObjectsToUI(50, {});
  EXPECT_EQ(world->runningRoutines(), routines);
  for (int frame = 0; frame < 30; ++frame) world->Step(1.0f / 60);
  EXPECT_EQ(money().totalMoney, 0);
  for (eng::Transform* m : money().moneyPool()) EXPECT_FALSE(m->gameObject().activeSelf());
}

TEST(MoneyManagerAlone, MissingManagersSkipTheirStepsWithOneLineEach) {
  eng::SetLogEcho(false);
  eng::ClearLog();
  // Missing managers are reported once and then remembered. Without this, a report from an earlier
  // test could swallow the line counted below.
  ForgetReportedMissing();
  const testsupport::UniqueTempDir dir("economy_alone");
  eng::SetDataDirectory(dir.path().string());
  {
    eng::World world;
    eng::LoadSceneText(world, R"({"name": "M", "components": [{"type": "MoneyManager"}]})", "scene.json");
    world.Step(1.0f / 60);
    MoneyManager::Instance->EarnMoney(3, {0, 0, 0});
    MoneyManager::Instance->EarnMoney(3, {0, 0, 0});
    MoneyManager::Instance->SpendMoney(1);
    EXPECT_EQ(MoneyManager::Instance->totalMoney, 5);
  }
  // Three calls ran without a UI, yet the missing manager may be logged only once. The balance
  // still follows: 3 + 3 - 1 = 5.
  int uiLines = 0;
  for (const std::string& line : eng::LogLines()) uiLines += line == "error: missing in the scene: UIManager";
  EXPECT_EQ(uiLines, 1);
  eng::SetLogEcho(true);
}

TEST_F(MoneyScene, DivisorsAndCountsFromContentThatWouldStallAreOneErrorAndASafeValue) {
  struct Case {
    const char* uiExtra;
    const char* moneyExtra;
    const char* line;  // the end of the one content error
  };
  const Case cases[] = {
      {R"(, "valuePerCoin": 0)", "", "UIManager.valuePerCoin: expected a number above 0, got 0; 5 is used"},
      {R"(, "valuePerCoin": -5)", "", "UIManager.valuePerCoin: expected a number above 0, got -5; 5 is used"},
      {"", R"(, "moneyValPer3dMoneyObj": 0)",
       "MoneyManager.moneyValPer3dMoneyObj: expected a number above 0, got 0; 5 is used"},
      {"", R"(, "minimumMoneyCount": 1000000000)",
       "MoneyManager.minimumMoneyCount: expected a whole number from 0 to 1000, got 1e+09; 1000 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case expects exactly one error, so lines from the case before must be gone.
    eng::ClearLog();
    Start(c.uiExtra, c.moneyExtra);
    std::vector<std::string> errors;  // of the managers (the test's levels have no finish line)
    for (const std::string& l : eng::LogLines())
      if (l.rfind("content error: scene.json: Managers: ", 0) == 0) errors.push_back(l);
    // Stops the test here if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    const std::string& e = errors[0];
    // Compares only the tail of the line, as the table leaves out the prefix that names the file
    // and object.
    EXPECT_EQ(e.compare(e.size() - std::strlen(c.line), std::string::npos, c.line), 0) << e;
  }

  // The safe values at work: 10 is two coins of 5, and an explosion of 200 is 40 objects of 5.
  Start(R"(, "valuePerCoin": 0)", R"(, "moneyValPer3dMoneyObj": 0)");
  ui().SendCoinsToMoneyBar(10, {0, 0, 0});
  EXPECT_EQ(ShownCoins(ui()), 2);
  money().Send3dMoneyObjectsToUI(200, {{0, 0, 0}});
  Step(1.0f);
  // The 40 objects are the 20 prepared ones plus 20 made on demand.
  EXPECT_EQ(money().moneyPool().size(), 40u);
  Step(2.0f);
  EXPECT_NEAR(money().totalMoney, 200, 1e-3);
}
