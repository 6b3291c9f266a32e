// The top HUD never hides the track ahead: on a notched 390 x 844 phone and on a 1080 x 1920
// screen, levels 1 to 20 are played through, and at every frame no element of the top HUD
// (the headless state file's "hud" rectangles) overlaps the screen rectangle of a gate that is
// up to 40 units ahead of the runner (its "gates").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace {

using Phase = game::GameManager::GamePhase;

constexpr float kAhead = 40;

struct Screen {
  const char* name;
  int width, height;
  float insetTop, insetBottom;  // a notch and a home bar, in pixels
};
constexpr Screen kScreens[] = {{"390x844 notched", 390, 844, 59, 34}, {"1080x1920", 1080, 1920, 0, 0}};

struct Rect {
  float x, y, w, h;
};
Rect RectOf(const eng::Json& a) { return {a[0].AsFloat(), a[1].AsFloat(), a[2].AsFloat(), a[3].AsFloat()}; }
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Outcome {
  int framesChecked = 0;
  int gatesSeen = 0;
  float closestGapPx = 1e9f;  // the least room between a HUD element's bottom and a gate's top
  std::string firstOverlap;
  bool reachedFinish = false;
};

Outcome PlayLevel(int level, const Screen& screen) {
  Outcome out;
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("hud-gates");
  app::GameApp game;
  EXPECT_TRUE(testsupport::StartShippedGame(game, data,
                                            {.level = level, .width = screen.width, .height = screen.height, .seed = 7}));
  eng::World& world = game.world();
  world.input().SetSafeArea({0, screen.insetBottom, float(screen.width), screen.height - screen.insetTop - screen.insetBottom});

  const float dt = 1.0f / 60;
  for (int i = 0; i < 10; ++i) world.Step(dt);
  // No crowd: the runner goes on to the finish line whatever the gates do to it.
  if (auto* spawner = game::EnemySpawnerController::Instance) spawner->gameObject().SetActive(false);
  const eng::Vec2 tap{screen.width * 0.5f, screen.height * 0.45f};
  world.input().QueuePointer({eng::PointerEventType::Down, tap});
  world.input().QueuePointer({eng::PointerEventType::Up, tap});
  for (int frame = 0; frame < 60 * 60; ++frame) {
    world.Step(dt);
    const Phase phase = game::GameManager::GetGamePhase();
    if (phase != Phase::Running && phase != Phase::Start) {
      out.reachedFinish = phase != Phase::Failed;
      break;
    }
    eng::Json s;
    app::FillGameState(world, s);
    const eng::Json& hud = s["hud"]["rects"];
    ++out.framesChecked;
    for (const eng::Json& gate : s["gates"]) {
      const float ahead = gate["ahead"].AsFloat();
      if (ahead < 0 || ahead > kAhead || gate["screenRect"].IsNull()) continue;
      ++out.gatesSeen;
      const Rect g = RectOf(gate["screenRect"]);
      for (const auto& [path, r] : hud.Members()) {
        const Rect h = RectOf(r);
        if (Overlap(h, g) && out.firstOverlap.empty())
          out.firstOverlap = path + " over the gate " + gate["path"].AsString() + " " + std::to_string(ahead) +
                             " units ahead, runner z " +
                             std::to_string(s["playerPosition"][2].AsFloat());
        // Gates pass under the top HUD: the room between its bottom edge and a gate's top edge.
        if (h.x < g.x + g.w && g.x < h.x + h.w) out.closestGapPx = std::min(out.closestGapPx, h.y - (g.y + g.h));
      }
    }
  }
  return out;
}

class HudOverGates : public ::testing::TestWithParam<int> {};

TEST_P(HudOverGates, NoHudElementOverAGateWithin40UnitsAhead) {
  eng::SetLogEcho(false);
  const int level = GetParam();
  for (const Screen& screen : kScreens) {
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
