#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FramePacer.h"

using eng::FramePacer;

namespace {

// Offers the pacer `seconds` of display ticks at `tickHz`, each tick moved by +jitter and
// -jitter in turn, and counts the frames it lets run.
int FramesRun(FramePacer& pacer, int rate, double tickHz, double seconds, double jitter = 0, double start = 0) {
  int frames = 0;
  const int ticks = int(seconds * tickHz + 0.5);
  for (int i = 0; i < ticks; ++i) {
    const double now = start + i / tickHz + (i % 2 ? -jitter : jitter);
    frames += pacer.StartFrameIfDue(now, rate);
  }
  return frames;
}

}  // namespace

TEST(FramePacer, SkipsDisplayTicksDownToTheTargetRate) {
  struct Row {
    int rate;
    double tickHz, jitter;
    int expected;  // frames in 2 s
  };
  const Row rows[] = {
      {-1, 60, 0, 120},     // not set: every tick runs
      {0, 144, 0, 288},     // 0 counts as not set
      {60, 60, 0.0015, 120},  // a jittery display at the target rate drops nothing
      {30, 60, 0.0015, 60},
      {60, 120, 0, 120},
      {40, 60, 0, 80},      // ticks that do not divide the target: right on average
      {50, 144, 0.001, 100},
      {30, 90, 0, 60},
      {120, 60, 0, 120},    // a target above the display's rate: every tick, no more
  };
  for (const Row& r : rows) {
    FramePacer pacer;
    const int frames = FramesRun(pacer, r.rate, r.tickHz, 2.0, r.jitter);
    EXPECT_NEAR(frames, r.expected, 1) << r.rate << " fps on a " << r.tickHz << " Hz display";
  }
}

TEST(FramePacer, AStallRestartsTheScheduleInsteadOfRunningABurst) {
  FramePacer pacer;
  ASSERT_EQ(FramesRun(pacer, 30, 60, 1.0), 30);
  // Five seconds with no ticks (a hidden tab), then the display again.
  EXPECT_TRUE(pacer.StartFrameIfDue(6.0, 30));
  EXPECT_FALSE(pacer.StartFrameIfDue(6.0 + 1 / 60.0, 30)) << "no catching up";
  EXPECT_EQ(FramesRun(pacer, 30, 60, 1.0, 0, 6.0 + 2 / 60.0), 30);
}

TEST(FramePacer, TheDesktopWaitIsTheRestOfTheInterval) {
  FramePacer pacer;
  EXPECT_EQ(pacer.SecondsUntilDue(0, 30), 0) << "nothing run yet";
  ASSERT_TRUE(pacer.StartFrameIfDue(10.0, 30));
  EXPECT_NEAR(pacer.SecondsUntilDue(10.01, 30), 1 / 30.0 - 0.01, 1e-9);
  EXPECT_EQ(pacer.SecondsUntilDue(10.04, 30), 0) << "already due";
  EXPECT_EQ(pacer.SecondsUntilDue(10.01, -1), 0) << "not set: no wait";
  EXPECT_EQ(pacer.SecondsUntilDue(10.01, 60), 0) << "a new rate starts at once";

  // Waiting out each interval, as the desktop loop does, gives the rate whatever the frame took.
  double now = 10.0 + 1 / 30.0;
  int frames = 0;
  for (int i = 0; i < 60; ++i) {
    now += pacer.SecondsUntilDue(now, 30) + 0.0005;  // a sleep wakes a little late
    frames += pacer.StartFrameIfDue(now, 30);
    now += 0.004;  // the frame's own work
  }
  EXPECT_EQ(frames, 60);
  EXPECT_NEAR(now, 12.0, 0.01) << "60 frames at 30 fps take 2 s";
}

TEST(FramePacer, ANewRateTakesOverAtOnce) {
  FramePacer pacer;
  EXPECT_NEAR(FramesRun(pacer, 30, 120, 1.0), 30, 1);
  EXPECT_NEAR(FramesRun(pacer, 60, 120, 1.0, 0, 1.0), 60, 1);
  EXPECT_EQ(FramesRun(pacer, -1, 120, 1.0, 0, 2.0), 120);
}
