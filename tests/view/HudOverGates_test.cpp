// The top HUD never hides the track ahead: on a notched 390 x 844 phone and on a 1080 x 1920
// screen, levels 1 to 20 are played through, and at every frame no element of the top HUD
// (the headless state file's "hud" rectangles) overlaps the screen rectangle of a gate that is
// up to 40 units ahead of the runner (its "gates").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "LevelPlaythrough.h"
#include "engine/core/Log.h"

namespace {

using testsupport::kPhoneAndTallScreens;
using testsupport::Overlap;
using testsupport::RectOf;
using testsupport::Screen;
using testsupport::ScreenRect;

constexpr float kAhead = 40;

struct Outcome {
  int framesChecked = 0;
  int gatesSeen = 0;
  float closestGapPx = 1e9f;  // the least room between a HUD element's bottom and a gate's top
  std::string firstOverlap;
  bool reachedFinish = false;
};

Outcome PlayLevel(int level, const Screen& screen) {
  Outcome out;
  out.reachedFinish = testsupport::PlayThrough(level, screen, [&](const eng::Json& s) {
    const eng::Json& hud = s["hud"]["rects"];
    ++out.framesChecked;
    for (const eng::Json& gate : s["gates"]) {
      const float ahead = gate["ahead"].AsFloat();
      if (ahead < 0 || ahead > kAhead || gate["screenRect"].IsNull()) continue;
      ++out.gatesSeen;
      const ScreenRect g = RectOf(gate["screenRect"]);
      for (const auto& [path, r] : hud.Members()) {
        const ScreenRect h = RectOf(r);
        if (Overlap(h, g) && out.firstOverlap.empty())
          out.firstOverlap = path + " over the gate " + gate["path"].AsString() + " " + std::to_string(ahead) +
                             " units ahead, runner z " +
                             std::to_string(s["playerPosition"][2].AsFloat());
        // Gates pass under the top HUD: the room between its bottom edge and a gate's top edge.
        if (h.x < g.x + g.w && g.x < h.x + h.w) out.closestGapPx = std::min(out.closestGapPx, h.y - (g.y + g.h));
      }
    }
  });
  return out;
}

class HudOverGates : public ::testing::TestWithParam<int> {};

TEST_P(HudOverGates, NoHudElementOverAGateWithin40UnitsAhead) {
  eng::SetLogEcho(false);
  const int level = GetParam();
  for (const Screen& screen : kPhoneAndTallScreens) {
    SCOPED_TRACE(screen.name);
    const Outcome o = PlayLevel(level, screen);
    EXPECT_TRUE(o.reachedFinish) << "the run ended before the finish line: the rest of the track went unchecked";
    EXPECT_GT(o.gatesSeen, 100) << "too few gates seen to judge";
    EXPECT_EQ(o.firstOverlap, "");
    std::printf("level %d, %s: %d frames, %d gate frames, least room under the HUD %.1f px\n", level, screen.name,
                o.framesChecked, o.gatesSeen, o.closestGapPx);
  }
  eng::SetLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Levels1To20, HudOverGates, ::testing::Range(1, 21));

}  // namespace
