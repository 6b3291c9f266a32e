#include <gtest/gtest.h>

#include <algorithm>

#include "MoneyTestScene.h"
#include "game/common/KiloFormat.h"
#include "engine/tween/TweenSystem.h"

using namespace game;
using money_test::MoneyScene;

namespace {

int Flying(const UIManager& ui) {
  int n = 0;
  for (eng::RectTransform* c : ui.CoinPool()) n += c->gameObject().activeSelf();
  return n;
}

}  // namespace

TEST_F(MoneyScene, CoinCountIsTheValueOverValuePerCoinRoundedUp) {
  struct Case {
    float value;
    int coins;
  };
  const Case cases[] = {{3, 1}, {10, 2}, {10.5f, 3}, {0, 0}, {-4, 0}, {NAN, 0}};
  Start();
  for (const Case& c : cases) {
    ui().SendCoinsToMoneyBar(c.value, {0, 0, 0});
    EXPECT_EQ(Flying(ui()), c.coins) << c.value;
    Step(2.1f);  // every coin home and hidden again
    EXPECT_EQ(Flying(ui()), 0);
  }
  EXPECT_EQ(ui().CoinPool().size(), 20u);
}

TEST_F(MoneyScene, ABurstIsAtMostThePoolAndPlayNeverGrowsIt) {
  Start();
  ASSERT_EQ(ui().CoinPool().size(), 20u);
  ui().SendCoinsToMoneyBar(150, {0, 0, 0});  // 30 coins' worth: the 20 of the pool fly
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  EXPECT_EQ(Flying(ui()), 20);
  for (eng::RectTransform* c : ui().CoinPool())
    EXPECT_EQ(c->transform().parent(), &Obj("/Canvas/MoneyText").transform());
  ui().SendCoinsToMoneyBar(1e30f, {0, 0, 0});  // all flying: nothing more is made
  EXPECT_EQ(ui().CoinPool().size(), 20u);
}

TEST_F(MoneyScene, ThePoolIsMadeForTheKillRateOverOneFlight) {
  struct Case {
    const char* fields;
    size_t pool;
    float killsPerSecond;  // played below for longer than a flight: none may be left without its coin
  };
  const Case cases[] = {
      {"", 20, 8},                                                           // no rate given: one burst's worth
      {R"(, "peakKillsPerSecond": 35, "coinMovementTime": 2)", 140, 35},     // 35 x 2 s, twice over
      {R"(, "peakKillsPerSecond": 4, "coinMovementTime": 1)", 20, 8},        // never below one burst
      {R"(, "peakKillsPerSecond": -3)", 20, 8},
      {R"(, "peakKillsPerSecond": 1e9)", 1000, 0},                           // bounded
  };
  for (const Case& c : cases) {
    Start(c.fields);
    EXPECT_EQ(ui().CoinPool().size(), c.pool) << c.fields;
    const size_t made = ui().CoinPool().size();
    if (c.killsPerSecond > 0) {
      const int kills = int(c.killsPerSecond * 2 * ui().CoinMovementTime());
      for (int k = 0; k < kills; ++k) {
        ui().SendCoinsToMoneyBar(1, {0, 0, 0});
        Step(1.0f / c.killsPerSecond, 1.0f / c.killsPerSecond);
      }
      EXPECT_EQ(ui().CoinsNotShown(), 0) << c.fields;
    }
    ui().SendCoinsToMoneyBar(1e30f, {0, 0, 0});
    EXPECT_LE(Flying(ui()), int(made));
    EXPECT_EQ(ui().CoinPool().size(), made) << "play never adds a coin: " << c.fields;
  }
  // A burst stays at most 20 coins however large the pool.
  Start(R"(, "peakKillsPerSecond": 100)");
  ui().SendCoinsToMoneyBar(1e30f, {0, 0, 0});
  EXPECT_EQ(Flying(ui()), 20);
}

TEST_F(MoneyScene, ALevelResetClearsTheCoinsStillFlying) {
  Start();
  ui().SendCoinsToMoneyBar(40, {0, 0, 0});
  Step(0.5f);
  ASSERT_EQ(Flying(ui()), 8);
  ui().ResetUI();
  EXPECT_EQ(Flying(ui()), 0);
  std::vector<eng::Vec3> where;
  for (eng::RectTransform* c : ui().CoinPool()) where.push_back(c->transform().position());
  Step(0.5f);
  size_t i = 0;
  for (eng::RectTransform* c : ui().CoinPool())
    EXPECT_EQ(c->transform().position(), where[i++]) << "a cleared coin's flight is stopped too";
}

TEST_F(MoneyScene, OnlyTheHeadCoinIsReusedAndAFlyingOneNever) {
  Start();
  ui().SendCoinsToMoneyBar(1, {0, 0, 0});
  eng::RectTransform* first = ui().CoinPool().back();
  EXPECT_TRUE(first->gameObject().activeSelf());
  const eng::Vec3 firstStart = first->transform().position();
  Step(1.0f);
  ui().SendCoinsToMoneyBar(19 * 5, {0, 0, 0});  // the other 19 free ones
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  EXPECT_EQ(Flying(ui()), 20);
  const eng::Vec3 firstHalfWay = first->transform().position();
  ui().SendCoinsToMoneyBar(1, {2, 0, 0});  // head is the first coin, still flying: none to give
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  EXPECT_EQ(first->transform().position(), firstHalfWay) << "a flying coin is not taken";
  EXPECT_NE(firstHalfWay, firstStart);

  Step(1.05f);  // the first coin lands at the counter's pivot and hides
  EXPECT_FALSE(first->gameObject().activeSelf());
  const eng::Vec3 counter = Obj("/Canvas/MoneyText").transform().position();
  EXPECT_NEAR(first->transform().position().x, counter.x, 1e-3);
  EXPECT_NEAR(first->transform().position().y, counter.y, 1e-3);

  Step(1.1f);  // all home: the head is free again and is taken first, from the new point
  ASSERT_EQ(ui().CoinPool().front(), first);
  ui().SendCoinsToMoneyBar(1, {2, 0, 0});
  EXPECT_EQ(ui().CoinPool().back(), first);
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  const eng::Vec2 from = ui().WorldPosToScreenPoint({2, 0, 0});
  // Within the 0.25-unit scatter of the point, a few dozen pixels at this distance.
  EXPECT_NEAR(first->transform().position().x, from.x, 40);
  EXPECT_NEAR(first->transform().position().y, from.y, 40);
}

TEST_F(MoneyScene, AtIncomeLevelOneHundredKillsMakeNoCoinPastThePool) {
  // 1.15^99, about a million a kill: 200,000 coins' worth each. The balance and the counter
  // take every credit; the coins stay the 20 of the pool, in bursts of at most 20.
  game::SaveSystem<int32_t>::Save("incomeLevel", 100);
  Start();
  const float rate = money().playerIncomeRate;
  ASSERT_GT(rate, 1e6f);
  int mostFlying = 0;
  for (int kill = 0; kill < 120; ++kill) {  // a kill every 0.05 s for 6 s
    const float before = money().totalMoney;
    money().EarnMoney(1, {float(kill % 5) - 2, 0, 3});
    EXPECT_EQ(money().totalMoney, before + rate) << "kill " << kill;
    mostFlying = std::max(mostFlying, Flying(ui()));
    Step(0.05f);
  }
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  EXPECT_EQ(mostFlying, 20);
  EXPECT_EQ(Text("/Canvas/MoneyText"), game::KiloFormat(money().totalMoney, game::MoneyRounding::Down) + "$");
  EXPECT_LE(world->Get<eng::TweenSystem>().activeCount(), 64) << "no tween per coin's worth";
}

TEST_F(MoneyScene, MoneyIconScreenPointIsItsPosition) {
  Start();
  EXPECT_EQ(ui().GetTotalMoneyIconScreenPoint(), Obj("/Canvas/MoneyText/MoneyIcon").transform().position());
  EXPECT_NEAR(ui().GetTotalMoneyIconScreenPoint().x, 540 + 400, 1e-2);
}

TEST_F(MoneyScene, CoinFlightFollowsItsEasing) {
  // Distance to the counter half-way through the 2 s flight, relative to the start distance.
  auto halfWay = [&] {
    ui().SendCoinsToMoneyBar(1, {0, 0, 0});
    eng::Transform& coin = ui().CoinPool().back()->transform();
    const eng::Vec3 counter = Obj("/Canvas/MoneyText").transform().position();
    const float start = eng::Distance(coin.position(), counter);
    Step(1.0f);
    return eng::Distance(coin.position(), counter) / start;
  };
  Start();
  EXPECT_GT(halfWay(), 1.0f);  // InBack: drawn back first
  Start(R"(, "coinMovementEase": "Linear")");
  EXPECT_NEAR(halfWay(), 0.5f, 0.02f);

  Start(R"(, "coinMovementEase": "Sideways")");  // a bad name: one error line, the default stays
  bool reported = false;
  for (const std::string& line : eng::LogLines())
    reported |= line.find("coinMovementEase") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_GT(halfWay(), 1.0f);
}
