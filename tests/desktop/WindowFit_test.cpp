#include "app/shell/WindowFit.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(WindowFit, KeepsASizeThatFitsAndShrinksOneThatDoesNotKeepingItsShape) {
  struct Case {
    const char* monitor;
    int width, height;
    ScreenBox area, frame;
    ScreenBox expected;
  };
  const Case cases[] = {
      // A 1080p monitor with a 40 px task bar and a 30 px title bar: 540 x 960 fits, centred.
      {"1080p", 540, 960, {0, 0, 1920, 1040}, {0, 30, 0, 0}, {690, 55, 540, 960}},
      // A 768 px laptop: 9:16 inside 728 - 30 px of room.
      {"laptop", 540, 960, {0, 0, 1366, 728}, {0, 30, 0, 0}, {486, 30, 393, 698}},
      // No window manager (Xvfb): no frame, the whole screen.
      {"800x600, no frame", 540, 960, {0, 0, 800, 600}, {0, 0, 0, 0}, {231, 0, 338, 600}},
      // A second monitor to the right, its work area under a top bar.
      {"second monitor", 540, 960, {1920, 32, 1280, 992}, {2, 28, 2, 2}, {2290, 61, 540, 960}},
      // Narrower than 9:16: the width is what binds.
      {"portrait strip", 540, 960, {0, 0, 300, 2000}, {0, 0, 0, 0}, {0, 733, 300, 533}},
      // A work area of nothing (a broken report): never below 64 x 64, whatever the shape.
      {"empty", 540, 960, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor);
    const ScreenBox b = FitWindowToWorkArea(c.width, c.height, c.area, c.frame);
    EXPECT_EQ(b.x, c.expected.x);
    EXPECT_EQ(b.y, c.expected.y);
    EXPECT_EQ(b.width, c.expected.width);
    EXPECT_EQ(b.height, c.expected.height);
  }
}

}  // namespace
}  // namespace shell
