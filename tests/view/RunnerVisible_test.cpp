// The runner is always seen: with the widest smashers the shop and the gates allow, and tall
// ones, at least 80 % of the runner's outline stays unhidden by nearer objects (the state
// file's "runnerVisible") at every frame of a level, from the first step through the finish
// and the moments after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/visual/Text3D.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/combat/SmasherController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/FadeOverRunner.h"
#include "game/ui/RunnerVisibility.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace {

using Phase = game::GameManager::GamePhase;

constexpr float kLeastVisible = 0.8f;
constexpr int32_t kPower = 30;
constexpr float kWidest = 3;  // the runner's width limit

struct Seen {
  float least = 1;
  float leastAtZ = 0;
  const char* leastIn = "";
  std::string hiddenBy;
  float width = 0;
  int power = 0;
  int frames = 0;
  bool finished = false;
  float nearestCall = 1e30f;  // the nearest a live enemy came to the runner while running
  int medalsShown = -1;       // gold medals on the success panel once it has settled
  int fadedDrumFrames = 0;    // a drum see-through over the runner, counted per drum and frame
  int solidLabelFrames = 0;   // ... whose power figure stayed more solid than the drum
};

Seen Play(int level) {
  Seen seen;
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("runner-seen");
  app::GameApp game;
  // The widest smashers the shop sells, from the first throw.
  EXPECT_TRUE(testsupport::StartShippedGame(game, data, {.level = level, .width = 390, .height = 844, .seed = 11},
                                            {{"widthLevel", 10000}}));
  eng::World& world = game.world();
  const float dt = 1.0f / 60;
  for (int i = 0; i < 10; ++i) world.Step(dt);
  world.input().QueuePointer({eng::PointerEventType::Down, {195, 380}});
  world.input().QueuePointer({eng::PointerEventType::Up, {195, 380}});
  int afterEnd = 0;
  for (int frame = 0; frame < 60 * 90 && afterEnd < 60 * 3; ++frame) {
    // Held at the widest width, and at a power over the 21 the best play reaches at level 20:
    // drums 4.6 units tall, far taller than the runner, that clear the crowd without steering.
    if (auto* shooter = game::PlayerShootingController::Instance) {
      if (shooter->GetCurrentPower() != kPower) shooter->ChangePower(kPower, false);
      if (shooter->GetCurrentWidth() != kWidest) shooter->ChangeWidth(kWidest, false);
    }
    world.Step(dt);
    const Phase phase = game::GameManager::GetGamePhase();
    if (phase == Phase::Finished || phase == Phase::Failed) ++afterEnd;
    if (phase == Phase::Running)
      if (auto* spawner = game::EnemySpawnerController::Instance)
        for (const game::EnemyController* e : spawner->GetEnemies()) {
          if (!e || !e->gameObject().activeInHierarchy() || e->IsDead()) continue;
          const eng::Vec3 d = e->transform().position() - game::PlayerMovementController::Instance->transform().position();
          seen.nearestCall = std::min(seen.nearestCall, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
    seen.finished = seen.finished || phase == Phase::Finished;
    eng::Json s;
    app::FillGameState(world, s);
    const float v = s["runnerVisible"].AsFloat();
    ++seen.frames;
    if (auto* shooter = game::PlayerShootingController::Instance) {
      seen.width = std::max(seen.width, shooter->GetCurrentWidth());
      seen.power = std::max(seen.power, int(shooter->GetCurrentPower()));
      // The figure on a faded drum fades with it: a solid number hides the runner as well.
      for (const game::SmasherController* smasher : shooter->GetSmashers()) {
        const auto* fade = smasher ? smasher->gameObject().GetComponent<game::FadeOverRunner>() : nullptr;
        if (!fade || !smasher->gameObject().activeInHierarchy() || fade->Alpha() > 0.99f) continue;
        ++seen.fadedDrumFrames;
        const eng::Transform* label = smasher->transform().Find("Sizer/Count");
        const auto* text = label ? label->gameObject().GetComponent<eng::Text3D>() : nullptr;
        if (!text || text->color.a > fade->Alpha() + 0.01f) ++seen.solidLabelFrames;
      }
    }
    if (v < seen.least) {
      seen.least = v;
      seen.leastAtZ = s["playerPosition"][2].AsFloat();
      seen.leastIn = game::GameManager::PhaseName(phase);
      game::RunnerVisibleFraction(world, &seen.hiddenBy);
    }
  }
  seen.medalsShown = 0;
  for (const char* medal : {"Canvas/SuccessPanel/Medals/Gold1", "Canvas/SuccessPanel/Medals/Gold2", "Canvas/SuccessPanel/Medals/Gold3"})
    if (const eng::GameObject* o = world.Find(medal); o && o->activeInHierarchy()) ++seen.medalsShown;
  return seen;
}

class RunnerVisible : public ::testing::TestWithParam<int> {};

TEST_P(RunnerVisible, AtLeast80PercentSeenAtTheWidestWidth) {
  eng::SetLogEcho(false);
  const Seen s = Play(GetParam());
  EXPECT_TRUE(s.finished) << "the level was not won: its finish went unchecked";
  EXPECT_GE(s.least, kLeastVisible) << "at runner z " << s.leastAtZ << " (" << s.leastIn << "), hidden most by " << s.hiddenBy;
  EXPECT_EQ(s.solidLabelFrames, 0) << "of " << s.fadedDrumFrames << " faded drums over the runner, these kept a solid figure";
  // The win's medals: three with no enemy within 4 units while running, two within 2, else one.
  const float n = s.nearestCall;
  if (s.finished && std::fabs(n - 4) > 0.05f && std::fabs(n - 2) > 0.05f) {
    EXPECT_EQ(s.medalsShown, n >= 4 ? 3 : n >= 2 ? 2 : 1) << "nearest call " << n;
  }
  std::printf("level %d: nearest call %.2f, %d medals; width %.2f, power %d, %d frames, least of the runner seen %.3f at z %.1f (%s); "
              "%d faded drum frames\n", GetParam(), s.nearestCall, s.medalsShown, s.width, s.power, s.frames, s.least, s.leastAtZ,
              s.leastIn, s.fadedDrumFrames);
  eng::SetLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerVisible, ::testing::Values(1, 4, 12, 20));

}  // namespace
