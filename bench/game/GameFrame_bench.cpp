// The game's logic per frame, no drawing: the real scene and level from content/, the
// character running, a chasing crowd of 25, 50, 100 or 200 enemies from the pool and 10
// smashers in flight (fixed steps, frame callbacks, routines, tweens, animators, triggers).
// Prints microseconds and heap allocations per frame after a warm-up, and how the cost grows
// from 50 to 200 enemies.
//
// The crowd and the smashers run in separate lanes and the character's throwing animation is
// held, so that while a window is timed no enemy dies and no smasher is thrown: the counts
// stay those of the figure. Each window starts from
// a freshly loaded game, because the crowd gains on the runner and would end the level.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadAverage.h"
#include "AllocCounter.h"
#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/combat/SmasherController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/services/ObjectPooler.h"

namespace {

constexpr int kSmashers = 10;
constexpr int kWindows = 16;
constexpr int kWarmupFrames = 30;
constexpr int kTimedFrames = 120;
constexpr float kFrame = 1.0f / 60;
constexpr float kCrowdX = -2.0f;    // the runner's lane; the crowd closes in on it
constexpr float kSmasherX = 2.5f;   // the smashers' lane, out of the crowd's reach

struct Window {
  double microseconds = 0;
  size_t allocations = 0;
  int frames = 0;
  int enemiesLeft = 0;
  bool running = true;
};

std::string g_dataDir;

Window RunWindow(int enemies, uint64_t seed) {
  Window w;
  std::error_code ec;
  std::filesystem::remove_all(g_dataDir, ec);  // every window starts as a first launch
  std::filesystem::create_directories(g_dataDir, ec);
  app::AppOptions o;
  o.headless = true;
  o.seed = seed;
  o.seedGiven = true;
  o.dataDir = g_dataDir;
  app::GameApp game;
  std::string error;
  if (!game.Start(o, error)) {
    std::fprintf(stderr, "game frame: the game did not start: %s\n", error.c_str());
    std::exit(2);
  }
  eng::World& world = game.world();
  world.Step(kFrame);  // first runs: the level is loaded

  using game::GameManager;
  auto* mover = game::PlayerMovementController::Instance;
  auto* pooler = game::ObjectPooler::Instance;
  auto* levels = game::LevelManager::Instance;
  if (!mover || !pooler || !levels) {
    std::fprintf(stderr, "game frame: the scene has no character, pool or level manager\n");
    std::exit(2);
  }
  mover->transform().SetPosition({kCrowdX, 0, 0});
  mover->StartMovement();
  // The throwing animation would throw an 11th smasher; held still, it still runs each frame.
  if (auto* animator = mover->gameObject().GetComponentInChildren<eng::Animator>()) animator->speed = 0;
  GameManager::SetGamePhase(GameManager::GamePhase::Running);

  eng::Random& random = world.random();
  for (int i = 0; i < enemies; ++i)
    pooler->SpawnFromPool("Enemy", {random.Range(-3.0f, -1.0f), 0, -random.Range(20.0f, 50.0f)}, {});
  const eng::Prefab smasher = eng::LoadPrefab("Templates/Smasher");
  for (int i = 0; i < kSmashers; ++i) {
    eng::GameObject* s = eng::Instantiate(smasher, levels->GetLevelTransform(), {kSmasherX, 1.5f, -1.5f * float(i)},
                                          {});
    if (!s) {
      std::fprintf(stderr, "game frame: no smasher template\n");
      std::exit(2);
    }
  }

  for (int i = 0; i < kWarmupFrames; ++i) game.driver().StepFrame();
  for (int i = 0; i < kTimedFrames; ++i) {
    const size_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    game.driver().StepFrame();
    const auto end = std::chrono::steady_clock::now();
    w.allocations += bench::AllocationCount() - before;
    w.microseconds += std::chrono::duration<double, std::micro>(end - start).count();
    ++w.frames;
  }
  w.running = GameManager::CompareGamePhase(GameManager::GamePhase::Running);
  for (const auto& [tag, copies] : pooler->poolDictionary)
    for (const eng::ObjectId id : copies)
      if (eng::GameObject* e = world.Resolve(id); e && e->activeSelf())
        if (auto* c = e->GetComponent<game::EnemyController>(); c && !c->IsDead()) ++w.enemiesLeft;
  eng::ClearLog();
  return w;
}

struct Figure {
  double microsecondsPerFrame = 0;  // the median window
  double bestMicroseconds = 0;      // the least disturbed window
  double allocationsPerFrame = 0;
};

Figure Measure(int enemies) {
  std::vector<double> perFrame;
  size_t allocations = 0;
  int frames = 0, shortWindows = 0;
  for (int i = 0; i < kWindows; ++i) {
    const Window w = RunWindow(enemies, 100 + uint64_t(i));
    perFrame.push_back(w.microseconds / w.frames);
    allocations += w.allocations;
    frames += w.frames;
    if (!w.running || w.enemiesLeft != enemies) ++shortWindows;
  }
  // The median window, so one disturbed by the rest of the machine does not move the figure;
  // the best window is the nearest to the code's own cost.
  std::sort(perFrame.begin(), perFrame.end());
  Figure f{perFrame[perFrame.size() / 2], perFrame.front(), double(allocations) / frames};
  std::printf("game frame, %3d enemies + %d smashers: %7.1f us per frame (best window %.1f), %.2f allocations per frame",
              enemies, kSmashers, f.microsecondsPerFrame, f.bestMicroseconds, f.allocationsPerFrame);
  if (shortWindows) std::printf(" (%d of %d windows lost enemies or left the running phase)", shortWindows, kWindows);
  std::printf("\n");
  std::fflush(stdout);
  return f;
}

}  // namespace

int main() {
  bench::PrintLoadAverage("frozen scene");
  eng::SetLogEcho(false);
  g_dataDir = (std::filesystem::temp_directory_path() / "bench_game_frame").string();
  Figure at[4];
  const int counts[4] = {25, 50, 100, 200};
  for (int i = 0; i < 4; ++i) at[i] = Measure(counts[i]);
  std::printf("game frame: %.1f us at 100 enemies (best window %.1f; target < 100), %.2f allocations per frame at "
              "200 (target 0), 200/50 cost ratio %.2f (best windows %.2f; target <= 4.4)\n",
              at[2].microsecondsPerFrame, at[2].bestMicroseconds, at[3].allocationsPerFrame,
              at[3].microsecondsPerFrame / at[1].microsecondsPerFrame, at[3].bestMicroseconds / at[1].bestMicroseconds);
  std::error_code ec;
  std::filesystem::remove_all(g_dataDir, ec);
  return 0;
}
