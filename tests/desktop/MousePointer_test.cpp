#include "app/shell/MousePointer.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using eng::PointerEventType;

TEST(WindowToPixels, FlipsToABottomLeftOriginAndScalesToTheFramebuffer) {
  struct Case {
    double x, y;
    int ww, wh, fw, fh;
    eng::Vec2 expected;
  } cases[] = {
      {0, 0, 540, 960, 540, 960, {0, 960}},          // top-left corner
      {540, 960, 540, 960, 540, 960, {540, 0}},      // bottom-right corner
      {100, 200, 540, 960, 1080, 1920, {200, 1520}},  // high-DPI: two pixels per unit
      {10, 10, 0, 0, 540, 960, {10, 950}},           // minimised: no scale to apply
  };
  for (const Case& c : cases) {
    eng::Vec2 p = WindowToPixels(c.x, c.y, c.ww, c.wh, c.fw, c.fh);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
}

TEST(MousePointer, PressDragReleaseIsOneTouch) {
  MousePointer m;
  EXPECT_FALSE(m.Move({5, 5}));  // hovering is not a touch
  EXPECT_FALSE(m.Release({5, 5}));
  auto down = m.Press({10, 20});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, PointerEventType::Down);
  EXPECT_EQ(down->pointerId, 0);
  EXPECT_FALSE(m.Press({11, 20}));  // a second press while down starts nothing
  auto move = m.Move({30, 40});
  ASSERT_TRUE(move);
  EXPECT_EQ(move->type, PointerEventType::Move);
  EXPECT_EQ(move->position, (eng::Vec2{30, 40}));
  EXPECT_FALSE(m.Move({30, 40}));  // no event for a cursor that did not move
  auto up = m.Release({31, 41});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, PointerEventType::Up);
  EXPECT_FALSE(m.down());
}

TEST(MousePointer, LosingTheWindowEndsATouchWhereItWas) {
  MousePointer m;
  EXPECT_FALSE(m.Cancel());
  m.Press({10, 10});
  m.Move({50, 60});
  auto up = m.Cancel();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, PointerEventType::Up);
  EXPECT_EQ(up->position, (eng::Vec2{50, 60}));
  EXPECT_FALSE(m.Release({0, 0}));
}

}  // namespace
}  // namespace shell
