#pragma once
// A shipped level played headless from the start screen to its end on a given screen, the
// crowd switched off so the runner reaches the finish line whatever the gates do to it; a
// check sees the state file's view of the track after every frame of the run: "hud",
// "gates", "finishBanner", "waveWarnings" and "playerPosition", made as the state file makes
// them (only these parts: every frame of fifty levels is a lot of state). With `afterWin`, a
// won run goes on for a few seconds past the finish (the end panel comes in then) and that
// check sees the world after each of those frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/common/GameApp.h"
#include "app/common/GateState.h"
#include "app/common/HudState.h"
#include "app/common/TrackMarksState.h"
#include "engine/core/World.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace testsupport {

struct Screen {
  const char* name;
  int width, height;
  float insetTop, insetBottom;  // a notch and a home bar, in pixels
};
inline constexpr Screen kPhoneAndTallScreens[] = {{"390x844 notched", 390, 844, 59, 34},
                                                  {"1080x1920", 1080, 1920, 0, 0}};

struct ScreenRect {
  float x, y, w, h;
};
inline ScreenRect RectOf(const eng::Json& a) {
  return {a[0].AsFloat(), a[1].AsFloat(), a[2].AsFloat(), a[3].AsFloat()};
}
inline bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Frames played past the finish line for `afterWin`: the success panel waits 1.5 s and pops in
// for 0.35 s.
inline constexpr int kFramesAfterWin = 150;

// True when the run reached the finish line (it did not fail and did not time out).
inline bool PlayThrough(int level, const Screen& screen, const std::function<void(const eng::Json&)>& eachFrame,
                        const std::function<void(eng::World&)>& afterWin = {}) {
  using Phase = game::GameManager::GamePhase;
  const std::filesystem::path data = MakeUniqueTempDir("level-playthrough");
  app::GameApp game;
  EXPECT_TRUE(StartShippedGame(game, data, {.level = level, .width = screen.width, .height = screen.height, .seed = 7}));
  eng::World& world = game.world();
  world.input().SetSafeArea({0, screen.insetBottom, float(screen.width), screen.height - screen.insetTop - screen.insetBottom});

  const float dt = 1.0f / 60;
  auto see = [&] {
    eng::Json s;
    s["hud"] = app::HudSeen(world);
    s["gates"] = app::GatesSeen(world);
    s["finishBanner"] = app::FinishBannerSeen(world);
    s["waveWarnings"] = app::WaveWarningsSeen(world);
    const auto* runner = game::PlayerMovementController::Instance;
    const eng::Vec3 p = runner ? runner->transform().position() : eng::Vec3{};
    s["playerPosition"] = eng::Json::Array({p.x, p.y, p.z});
    eachFrame(s);
  };
  // The start screen too: the track ahead is in view before the first touch.
  for (int i = 0; i < 10; ++i) {
    world.Step(dt);
    see();
  }
  if (auto* spawner = game::EnemySpawnerController::Instance) spawner->gameObject().SetActive(false);
  const eng::Vec2 tap{screen.width * 0.5f, screen.height * 0.45f};
  world.input().QueuePointer({eng::PointerEventType::Down, tap});
  world.input().QueuePointer({eng::PointerEventType::Up, tap});
  for (int frame = 0; frame < 60 * 60; ++frame) {
    world.Step(dt);
    const Phase phase = game::GameManager::GetGamePhase();
    if (phase != Phase::Running && phase != Phase::Start) {
      if (phase == Phase::Failed) return false;
      for (int after = 0; afterWin && after < kFramesAfterWin; ++after) {
        world.Step(dt);
        afterWin(world);
      }
      return true;
    }
    see();
  }
  return false;
}

}  // namespace testsupport
