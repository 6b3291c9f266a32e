// The marks on the track stay readable: on a notched 390 x 844 phone and on a 1080 x 1920
// screen, every shipped level is played through, and at every frame
// - no element of the top HUD overlaps the finish banner while the runner has not reached it,
// - on a win, the success panel that comes in over the track leaves the banner whole,
// - no "MORE ENEMIES" warning that shows overlaps the label or value of a gate, before or
//   beyond it: the gates' panels are see-through, so either way the texts run into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "LevelPlaythrough.h"
#include "app/common/TrackMarksState.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace {

using testsupport::kPhoneAndTallScreens;
using testsupport::Overlap;
using testsupport::RectOf;
using testsupport::Screen;
using testsupport::ScreenRect;

// The part of a rectangle on the screen: what lies beyond its edges covers nothing.
ScreenRect OnScreen(ScreenRect r, const Screen& screen) {
  const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
  const float x1 = std::min(r.x + r.w, float(screen.width)), y1 = std::min(r.y + r.h, float(screen.height));
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

struct Outcome {
  bool reachedFinish = false;
  int bannerFrames = 0;   // frames with the banner on screen ahead of the runner
  int warningFrames = 0;  // warning and gate texts on screen together, counted per pair and frame
  int panelFrames = 0;    // frames after the win with the success panel and the banner on screen
  float panelGapPx = 1e9f;  // the least room between the panel's top and the banner's bottom
  std::string bannerCovered, gateCovered, bannerUnderPanel;
};

// The success panel's rectangle on screen, or none while it is not shown.
const eng::RectTransform* ShownSuccessPanel(eng::World& world) {
  for (eng::Transform* r : world.roots())
    if (eng::Transform* panel = r->Find("SuccessPanel"); panel && panel->gameObject().activeInHierarchy())
      return panel->gameObject().GetComponent<eng::RectTransform>();
  return nullptr;
}

Outcome PlayLevel(int level, const Screen& screen) {
  Outcome out;
  out.reachedFinish = testsupport::PlayThrough(level, screen, [&](const eng::Json& s) {
    const float runnerZ = s["playerPosition"][2].AsFloat();
    const eng::Json& banner = s["finishBanner"];
    if (banner.IsObject() && banner["ahead"].AsFloat() > 0 && !banner["screenRect"].IsNull()) {
      const ScreenRect b = OnScreen(RectOf(banner["screenRect"]), screen);
      if (b.w > 0 && b.h > 0) {
        ++out.bannerFrames;
        for (const auto& [path, r] : s["hud"]["rects"].Members()) {
          const ScreenRect h = RectOf(r);
          if (Overlap(h, b) && out.bannerCovered.empty())
            out.bannerCovered = path + " over the finish banner " + std::to_string(banner["ahead"].AsFloat()) +
                                " units ahead, runner z " + std::to_string(runnerZ);
        }
      }
    }
    for (const eng::Json& warning : s["waveWarnings"]) {
      if (warning["screenRect"].IsNull()) continue;
      const ScreenRect w = OnScreen(RectOf(warning["screenRect"]), screen);
      if (w.w <= 0 || w.h <= 0) continue;
      for (const eng::Json& gate : s["gates"]) {
        if (gate["textRect"].IsNull()) continue;
        const ScreenRect g = OnScreen(RectOf(gate["textRect"]), screen);
        if (g.w <= 0 || g.h <= 0) continue;
        ++out.warningFrames;
        if (Overlap(w, g) && out.gateCovered.empty())
          out.gateCovered = warning["path"].AsString() + " over the texts of " + gate["path"].AsString() +
                            ", runner z " + std::to_string(runnerZ);
      }
    }
  }, [&](eng::World& world) {
    const eng::RectTransform* panel = ShownSuccessPanel(world);
    const eng::Json banner = app::FinishBannerSeen(world);
    if (!panel || !banner.IsObject() || banner["screenRect"].IsNull()) return;
    const ScreenRect b = OnScreen(RectOf(banner["screenRect"]), screen);
    if (b.w <= 0 || b.h <= 0) return;
    const eng::Rect r = panel->screenRect();
    const ScreenRect p{r.x, r.y, r.width, r.height};
    ++out.panelFrames;
    out.panelGapPx = std::min(out.panelGapPx, b.y - (p.y + p.h));
    if (Overlap(p, b) && out.bannerUnderPanel.empty())
      out.bannerUnderPanel = "the success panel [" + std::to_string(p.y) + ", " + std::to_string(p.y + p.h) +
                             "] over the finish banner [" + std::to_string(b.y) + ", " + std::to_string(b.y + b.h) +
                             "] (screen y, up)";
  });
  return out;
}

class TrackMarksInSight : public ::testing::TestWithParam<int> {};

TEST_P(TrackMarksInSight, FinishBannerClearOfTheHudAndPanelAndGateTextsClearOfWarnings) {
  eng::SetLogEcho(false);
  const int level = GetParam();
  for (const Screen& screen : kPhoneAndTallScreens) {
    SCOPED_TRACE(screen.name);
    const Outcome o = PlayLevel(level, screen);
    EXPECT_TRUE(o.reachedFinish) << "the run ended before the finish line: the rest of the track went unchecked";
    EXPECT_GT(o.bannerFrames, 60) << "the finish banner was hardly on screen: nothing to judge";
    EXPECT_EQ(o.bannerCovered, "");
    EXPECT_EQ(o.gateCovered, "");
    EXPECT_GT(o.panelFrames, 30) << "the success panel and the banner were hardly on screen together: nothing to judge";
    EXPECT_EQ(o.bannerUnderPanel, "");
    std::printf("level %d, %s: banner on screen %d frames; %d warning-gate frames; panel under the banner %d frames, "
                "least room %.1f px\n",
                level, screen.name, o.bannerFrames, o.warningFrames, o.panelFrames, o.panelGapPx);
  }
  eng::SetLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Levels1To50, TrackMarksInSight, ::testing::Range(1, 51));

}  // namespace
