// The runner is always seen: with the widest smashers the shop and the gates allow, and tall
// ones, and with middling ones thrown from above and behind it, at least 80 % of the runner's
// outline stays unhidden by nearer objects (the state file's "runnerVisible") at every frame of
// a level, from the first step through the finish and the moments after it; and the runner
// steered through the blocks on the track stays in sight inside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/ObstacleController.h"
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
constexpr float kWidest = 3;  // the runner's width limit

// The smashers' stats, held all through the run.
struct Held {
  int level;
  float width;
  int32_t power;
  bool sweep = false;  // steered from side to side (keys held by turns), as a player covers the lanes
};
void PrintTo(const Held& h, std::ostream* os) {
  *os << "level " << h.level << ", width " << h.width << ", power " << h.power << (h.sweep ? ", sweeping" : "");
}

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

Seen Play(const Held& held) {
  Seen seen;
  const int level = held.level;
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
    if (held.sweep) {
      // Two seconds to a side: right, then left, and so on.
      const bool right = (frame / 120) % 2 == 0;
      world.input().QueueKeyState(eng::Key::Right, right);
      world.input().QueueKeyState(eng::Key::Left, !right);
    }
    if (auto* shooter = game::PlayerShootingController::Instance) {
      if (shooter->GetCurrentPower() != held.power) shooter->ChangePower(held.power, false);
      if (shooter->GetCurrentWidth() != held.width) shooter->ChangeWidth(held.width, false);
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

class RunnerVisible : public ::testing::TestWithParam<Held> {};

TEST_P(RunnerVisible, AtLeast80PercentSeenAtEveryFrame) {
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
  std::printf("level %d, width %.2f, power %d held: nearest call %.2f, %d medals; width %.2f, power %d, %d frames, least of the runner seen %.3f at z %.1f (%s); "
              "%d faded drum frames\n", GetParam().level, double(GetParam().width), int(GetParam().power), s.nearestCall, s.medalsShown, s.width, s.power, s.frames, s.least, s.leastAtZ,
              s.leastIn, s.fadedDrumFrames);
  eng::SetLogEcho(true);
}

// The widest width, and a power over the 21 the best play reaches at level 20: drums 4.6 units
// tall, far taller than the runner, that clear the crowd without steering.
INSTANTIATE_TEST_SUITE_P(Widest, RunnerVisible,
                         ::testing::Values(Held{1, kWidest, 30}, Held{4, kWidest, 30}, Held{12, kWidest, 30}, Held{20, kWidest, 30}));
// What a career has by the middle levels: a drum just thrown flies above and behind the runner,
// over its head and shoulders on the screen.
INSTANTIATE_TEST_SUITE_P(Middling, RunnerVisible,
                         ::testing::Values(Held{14, 1.4f, 8, true}, Held{14, 2, 14, true}, Held{9, 1.4f, 8, true}));

// A drum just thrown hangs over the runner's shoulders for its first frames, still small (it grows
// from a quarter of its size): between the rays that looked for a drum over the runner, a hand's
// breadth apart, once the runner had stepped aside from where it threw. Wherever it hangs, beside
// the runner and as far behind as the runner runs in the first frames, the drum is see-through as
// soon as it would hide a part of the runner, and the runner stays in sight.
struct JustThrown {
  float across;  // the drum's x less the runner's
  float behind;  // how far behind the runner it was thrown from
  int frames;    // frames played since the throw
};
void PrintTo(const JustThrown& j, std::ostream* os) {
  *os << j.across << " across, " << j.behind << " behind, after " << j.frames << " frames";
}

// What the drum would hide of the runner, drawn solid.
float HiddenIfSolid(eng::World& world, const game::SmasherController& drum) {
  std::vector<eng::MeshRenderer*> meshes;
  drum.gameObject().GetComponentsInChildren(meshes, false);
  std::vector<std::pair<float, bool>> own;
  for (eng::MeshRenderer* mr : meshes) {
    own.emplace_back(mr->color.a, mr->transparent);
    mr->color.a = 1;
    mr->transparent = false;
  }
  std::vector<game::RunnerCover> covers;
  game::RunnerVisibleFraction(world, covers);
  for (size_t i = 0; i < meshes.size(); ++i) std::tie(meshes[i]->color.a, meshes[i]->transparent) = own[i];
  float hidden = 0;
  for (const game::RunnerCover& c : covers)
    for (const eng::Transform* t = &c.object->transform(); t; t = t->parent())
      if (t == &drum.transform()) hidden += c.share;
  return hidden;
}

TEST(RunnerVisibleJustThrown, SeeThroughWhereverItHangs) {
  eng::SetLogEcho(false);
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("runner-thrown");
  app::GameApp game;
  ASSERT_TRUE(testsupport::StartShippedGame(game, data, {.level = 1, .width = 390, .height = 844, .seed = 3}));
  eng::World& world = game.world();
  const float dt = 1.0f / 60;
  // The runner stands at the start, the camera settled behind it.
  for (int i = 0; i < 30; ++i) world.Step(dt);
  auto* shooter = game::PlayerShootingController::Instance;
  auto* runner = game::PlayerMovementController::Instance;
  ASSERT_TRUE(shooter && runner);
  ASSERT_GE(game::RunnerVisibleFraction(world), 0.999f) << "something hides the runner before any throw";
  const eng::Vec3 at = runner->transform().position();
  int hidingCases = 0;
  for (const float across : {-0.45f, -0.3f, -0.2f, 0.0f, 0.2f, 0.3f, 0.45f})
    for (const float behind : {0.7f, 1.1f, 1.5f, 1.9f})
      for (const int frames : {1, 3, 6}) {
        const JustThrown c{across, behind, frames};
        shooter->Shoot();
        ASSERT_FALSE(shooter->GetSmashers().empty());
        game::SmasherController* drum = shooter->GetSmashers().back();
        // Placed before its first frame, where its flight starts from.
        drum->transform().SetPosition({at.x + across, at.y + 1.4f, at.z - behind});
        for (int f = 0; f < frames; ++f) world.Step(dt);
        const auto* fade = drum->gameObject().GetComponent<game::FadeOverRunner>();
        ASSERT_TRUE(fade);
        const float hidden = HiddenIfSolid(world, *drum);
        if (hidden > 0.02f) {
          ++hidingCases;
          EXPECT_LE(fade->Alpha(), 0.8f) << ::testing::PrintToString(c) << ": solid, it hides " << hidden << " of the runner";
        }
        EXPECT_GE(game::RunnerVisibleFraction(world), kLeastVisible) << ::testing::PrintToString(c);
        drum->gameObject().SetActive(false);
        world.Step(dt);
      }
  // The table is worth its cases only where the drum does come over the runner.
  EXPECT_GT(hidingCases, 20);
  std::printf("%d of 84 throws would hide a part of the runner drawn solid\n", hidingCases);
  eng::SetLogEcho(true);
}

// The runner runs through the blocks on the track (they stop the crowd, not the runner): steered
// into the middle of each, it stays in sight from the moment it meets the block's near face
// until it is clear of it.
struct Block {
  std::string path;
  float x = 0, z = 0, halfWidth = 0;
  float least = 1;       // the least of the runner seen near it
  bool passed = false;   // the runner went through its middle
};

// The level's blocks: obstacles that stand on the track and stay where they are (a sweeping
// wall moves, a launch pad is flat).
std::vector<Block> BlocksOf(eng::World& world, int level) {
  std::vector<Block> out;
  const eng::GameObject* root = world.Find("Level" + std::to_string(level));
  if (!root) return out;
  for (const eng::Transform* child : root->transform().children()) {
    const eng::GameObject& o = child->gameObject();
    const auto* mesh = o.GetComponent<eng::MeshRenderer>();
    if (!o.GetComponent<game::ObstacleController>() || o.GetComponent<eng::TweenAnimation>() || !mesh || mesh->size.y < 0.5f)
      continue;
    out.push_back({o.path(), child->position().x, child->position().z, mesh->size.x * 0.5f});
  }
  return out;
}

class RunnerThroughBlocks : public ::testing::TestWithParam<int> {};

TEST_P(RunnerThroughBlocks, InSightInsideEachBlock) {
  eng::SetLogEcho(false);
  const int level = GetParam();
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("runner-blocks");
  app::GameApp game;
  ASSERT_TRUE(testsupport::StartShippedGame(game, data, {.level = level, .width = 390, .height = 844, .seed = 5}));
  eng::World& world = game.world();
  const float dt = 1.0f / 60;
  for (int i = 0; i < 10; ++i) world.Step(dt);
  std::vector<Block> blocks = BlocksOf(world, level);
  ASSERT_FALSE(blocks.empty()) << "level " << level << " has no block on its track";
  // No crowd: nothing but the blocks to pass, and the run goes on to the finish.
  if (auto* spawner = game::EnemySpawnerController::Instance) spawner->gameObject().SetActive(false);
  world.input().QueuePointer({eng::PointerEventType::Down, {195, 380}});
  world.input().QueuePointer({eng::PointerEventType::Up, {195, 380}});
  bool finished = false;
  for (int frame = 0; frame < 60 * 90 && !finished; ++frame) {
    const eng::Vec3 at = game::PlayerMovementController::Instance->transform().position();
    // Towards the middle of the next block not yet passed.
    const Block* next = nullptr;
    for (const Block& b : blocks)
      if (b.z + 1.5f > at.z && (!next || b.z < next->z)) next = &b;
    const float error = next ? next->x - at.x : -at.x;
    world.input().QueueKeyState(eng::Key::Right, error > 0.1f);
    world.input().QueueKeyState(eng::Key::Left, error < -0.1f);
    world.Step(dt);
    finished = game::GameManager::GetGamePhase() == Phase::Finished;
    const eng::Vec3 now = game::PlayerMovementController::Instance->transform().position();
    for (Block& b : blocks) {
      if (now.z < b.z - 1 || now.z > b.z + 2.5f) continue;
      b.least = std::min(b.least, game::RunnerVisibleFraction(world));
      b.passed = b.passed || (std::fabs(now.z - b.z) < 0.5f && std::fabs(now.x - b.x) < b.halfWidth * 0.5f);
    }
  }
  EXPECT_TRUE(finished) << "the run did not reach the finish: the blocks after it went unchecked";
  for (const Block& b : blocks) {
    EXPECT_TRUE(b.passed) << b.path << " at x " << b.x << ": the runner did not go through its middle";
    EXPECT_GE(b.least, kLeastVisible) << b.path << " at x " << b.x << " z " << b.z;
    std::printf("level %d: %s at x %.1f z %.0f, least of the runner seen inside it %.3f\n", level, b.path.c_str(),
                double(b.x), double(b.z), double(b.least));
  }
  eng::SetLogEcho(true);
}

// A block on the right, one on the left, and a wider one in the middle of the track.
INSTANTIATE_TEST_SUITE_P(Levels, RunnerThroughBlocks, ::testing::Values(2, 4, 13));

}  // namespace
