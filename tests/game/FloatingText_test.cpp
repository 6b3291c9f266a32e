/*
 * Drives the UI's floating money and XP texts through a MoneyScene and checks string, position,
 * scale and alpha as frames pass. Each test calls Start before it asks ui() for a text, then steps
 * the world, since the tweens move on with its frames. Money texts are taken in turn from three
 * objects and XP texts from two, by an index that wraps round.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MoneyTestScene.h"

using namespace game;
using money_test::MoneyScene;

namespace {
constexpr float kDt = 1.0f / 60;
}

TEST_F(MoneyScene, FloatingMoneyTextPopsRisesAndShrinks) {
  Start();
  eng::Transform& t = Obj("/Canvas/Float0").transform();
  t.SetLocalScale({0, 0, 0});
  ui().FloatMoneyText({0, 0, 0}, 1234);
  EXPECT_EQ(Text("/Canvas/Float0"), "1.2K$");
  const eng::Vec2 s = ui().WorldPosToScreenPoint({0, 0, 0});
  EXPECT_NEAR(t.position().x, s.x, 1e-3);
  EXPECT_NEAR(t.position().y, s.y, 1e-3);
  float peak = 0;
  // Stepped one frame at a time so that the peak is seen: by the end of the 0.25 s the scale is
  // back at 1 and the overshoot has left no trace.
  for (float time = 0; time < 0.25f + kDt; time += kDt) {
    world->Step(kDt);
    peak = std::max(peak, t.localScale().x);
  }
  EXPECT_GT(peak, 1.05f) << "the pop overshoots, then settles";
  EXPECT_NEAR(t.localScale().x, 1, 1e-3);
  EXPECT_NEAR(t.position().y, s.y, 2);  // the rise waits for the pop
  Step(1.0f + kDt);
  EXPECT_NEAR(t.position().y, s.y + 100, 1e-2);
  EXPECT_NEAR(t.localScale().x, 1, 1e-3);  // resting
  // The last half second shrinks the text to nothing where it stands, so y keeps its full rise of
  // 100.
  Step(0.5f);
  EXPECT_NEAR(t.localScale().x, 0, 1e-4);
  EXPECT_NEAR(t.position().y, s.y + 100, 1e-2);
}

TEST_F(MoneyScene, FloatingMoneyTextsAreUsedInTurn) {
  Start();
  eng::Transform& first = Obj("/Canvas/Float0").transform();
  first.SetLocalScale({0, 0, 0});
  ui().FloatMoneyText({0, 0, 0}, 1);
  Step(2 * kDt);
  // Must lie strictly between 0 and 1, or a pop started again from either end would look the same
  // as one that goes on from here.
  const float midPop = first.localScale().x;
  ASSERT_GT(midPop, 0.05f);
  ASSERT_LT(midPop, 0.99f);
  ui().FloatMoneyText({0, 0, 0}, 2);
  ui().FloatMoneyText({0, 0, 0}, 3);
  // The index names the text to use next: three calls on three texts take it through 1 and 2 back
  // to 0.
  EXPECT_EQ(ui().FloatingMoneyTextIndex(), 0);
  EXPECT_EQ(Text("/Canvas/Float1"), "2$");
  EXPECT_EQ(Text("/Canvas/Float2"), "3$");

  // The fourth reuses the first: its tweens stop and the pop starts again from where it was.
  ui().FloatMoneyText({1, 0, 0}, 4);
  EXPECT_EQ(Text("/Canvas/Float0"), "4$");
  EXPECT_EQ(ui().FloatingMoneyTextIndex(), 1);
  EXPECT_EQ(first.localScale().x, midPop);
  world->Step(kDt);
  EXPECT_GT(first.localScale().x, midPop);
  Step(1.9f);
  // Only the new rise ran: the stopped one added nothing more.
  EXPECT_NEAR(first.position().y, ui().WorldPosToScreenPoint({1, 0, 0}).y + 100, 1e-2);
}

TEST_F(MoneyScene, FloatingXpTextFormatAndFade) {
  Start();
  ui().FloatXpText(12.5f, {0, 0, 0});
  EXPECT_EQ(Text("/Canvas/Xp0"), "+XP");  // the default holds no placeholder
  EXPECT_EQ(ui().FloatingXpTextIndex(), 1);
  eng::UIText* xp = Obj("/Canvas/Xp0").GetComponent<eng::UIText>();
  world->Step(kDt);
  EXPECT_NEAR(xp->alpha(), 1, 1e-4);
  Step(1.25f + kDt);
  EXPECT_NEAR(xp->alpha(), 0, 1e-4);
  EXPECT_NEAR(Obj("/Canvas/Xp0").transform().localScale().x, 1, 1e-6);  // keeps its scale

  Start(R"(, "floatingXpTextStr": "+{value} XP")");
  ui().FloatXpText(12.5f, {0, 0, 0});
  ui().FloatXpText(3, {0, 0, 0});
  // The third call wraps to Xp0 and replaces the text made from 12.5.
  ui().FloatXpText(1234567.8f, {0, 0, 0});
  EXPECT_EQ(Text("/Canvas/Xp0"), "+1234568 XP");  // 7 significant digits; reused in turn
  EXPECT_EQ(Text("/Canvas/Xp1"), "+3 XP");
}

TEST_F(MoneyScene, NoFloatingTextsMeansNothingHappens) {
  // With empty lists there is no count to wrap the index by, so it must stay 0.
  Start(
      R"(, "floatingMoneyTexts": [], "floatingMoneyTextRectTransforms": [], "floatingXpTexts": [], "floatingXpTextRectTransforms": [])");
  ui().FloatMoneyText({0, 0, 0}, 5);
  ui().FloatXpText(5, {0, 0, 0});
  EXPECT_EQ(ui().FloatingMoneyTextIndex(), 0);
  EXPECT_EQ(ui().FloatingXpTextIndex(), 0);
  EXPECT_EQ(Text("/Canvas/Float0"), "");
}
