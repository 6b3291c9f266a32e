#include <gtest/gtest.h>

#include "MoneyTestScene.h"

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

TEST_F(MoneyScene, ABurstOfThirtyRightAfterStartGrowsThePoolToThirty) {
  Start();
  ASSERT_EQ(ui().CoinPool().size(), 20u);
  ui().SendCoinsToMoneyBar(150, {0, 0, 0});
  EXPECT_EQ(ui().CoinPool().size(), 30u);
  EXPECT_EQ(Flying(ui()), 30);
  for (eng::RectTransform* c : ui().CoinPool())
    EXPECT_EQ(c->transform().parent(), &Obj("/Canvas/MoneyText").transform());
}

TEST_F(MoneyScene, OnlyTheHeadCoinIsReusedAndAFlyingOneNever) {
  Start();
  ui().SendCoinsToMoneyBar(1, {0, 0, 0});
  eng::RectTransform* first = ui().CoinPool().back();
  EXPECT_TRUE(first->gameObject().activeSelf());
  Step(1.0f);
  ui().SendCoinsToMoneyBar(19 * 5, {0, 0, 0});  // the other 19 free ones
  EXPECT_EQ(ui().CoinPool().size(), 20u);
  ui().SendCoinsToMoneyBar(1, {0, 0, 0});  // head is the first coin, still flying
  EXPECT_EQ(ui().CoinPool().size(), 21u);
  EXPECT_TRUE(first->gameObject().activeSelf());

  Step(1.05f);  // the first coin lands at the counter's pivot and hides
  EXPECT_FALSE(first->gameObject().activeSelf());
  const eng::Vec3 counter = Obj("/Canvas/MoneyText").transform().position();
  EXPECT_NEAR(first->transform().position().x, counter.x, 1e-3);
  EXPECT_NEAR(first->transform().position().y, counter.y, 1e-3);

  Step(1.1f);  // all home: the head is free again and is taken first, from the new point
  ASSERT_EQ(ui().CoinPool().front(), first);
  ui().SendCoinsToMoneyBar(1, {2, 0, 0});
  EXPECT_EQ(ui().CoinPool().back(), first);
  EXPECT_EQ(ui().CoinPool().size(), 21u);
  const eng::Vec2 from = ui().WorldPosToScreenPoint({2, 0, 0});
  // Within the 0.25-unit scatter of the point, a few dozen pixels at this distance.
  EXPECT_NEAR(first->transform().position().x, from.x, 40);
  EXPECT_NEAR(first->transform().position().y, from.y, 40);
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
