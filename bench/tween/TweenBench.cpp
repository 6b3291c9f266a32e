// The tween step with 10,000 running tweens of the kinds the game uses most (world and local
// moves, rotations both ways, scales, blendable moves, float setters). Prints ns per running
// tween per frame and heap allocations per steady-state frame (the target is 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "LoadAverage.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace eng;

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60;

struct Scene {
  World world;
  std::vector<float> sink;
  explicit Scene(int tweens) : sink(size_t(tweens)) {
    world.MakeCurrent();
    for (int i = 0; i < tweens; ++i) {
      GameObject* o = world.CreateObject("T");
      Transform& t = o->transform();
      const float f = float(i % 97);
      TweenHandle h;
      switch (i % 7) {
        case 0: h = DoMoveZ(t, f, 2.0f); break;
        case 1: h = DoLocalMove(t, {f, 1, 2}, 1.5f); break;
        case 2: h = DoLocalRotate(t, Vec3{0, 0, 358}, 2.5f, RotateMode::Fast); break;
        case 3: h = DoLocalRotate(t, Vec3{-1800, 0, 0}, 3.0f, RotateMode::FastBeyond360); break;
        case 4: h = DoScale(t, 0.5f + f * 0.01f, 1.0f); break;
        case 5: h = DoBlendableMoveBy(t, {0, 100, 0}, 1.0f); break;
        default: {
          float* out = &sink[size_t(i)];
          h = DoFloat(0, f, 2.0f, [out](float v) { *out = v; });
        }
      }
      // Endless yoyo: every tween stays running, so each frame is a steady-state frame.
      h.SetLoops(-1, LoopType::Yoyo).SetEase(static_cast<Easing>(i % kEasingCount));
    }
    for (int i = 0; i < 10; ++i) world.Step(kFrame);  // warm: every tween has started
  }
};

// The tween stage alone.
void BM_TweenStep(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  TweenSystem& tweens = scene.world.Get<TweenSystem>();
  const size_t allocsBefore = bench::AllocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) tweens.Advance(kFrame, kFrame);
  const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const size_t allocs = bench::AllocationCount() - allocsBefore;  // before the counters map grows
  const double frames = double(state.iterations());
  state.counters["ns_per_tween"] = ns / (frames * double(state.range(0)));
  state.counters["allocs_per_frame"] = double(allocs) / frames;
  state.counters["running"] = tweens.activeCount();
}
BENCHMARK(BM_TweenStep)->Arg(kTweens)->Unit(benchmark::kMicrosecond);

// A whole world frame with the same tweens (the other stages are nearly empty), to show the
// stage's share and that the frame around it allocates nothing either.
void BM_WorldFrameWithTweens(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  const size_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) scene.world.Step(kFrame);
  const size_t allocs = bench::AllocationCount() - allocsBefore;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_WorldFrameWithTweens)->Arg(kTweens)->Unit(benchmark::kMicrosecond);

// Churn: a frame that starts and completes tweens reuses pooled records; only the callbacks'
// own captures (std::function beyond its small buffer) may allocate.
void BM_StartAndFinish(benchmark::State& state) {
  World world;
  world.MakeCurrent();
  GameObject* o = world.CreateObject("T");
  for (int i = 0; i < 200; ++i) DoLocalMoveX(o->transform(), 1, kFrame);
  world.Step(kFrame);
  const size_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) DoLocalMoveX(o->transform(), float(i), kFrame);
    world.Step(kFrame);
  }
  const size_t allocs = bench::AllocationCount() - allocsBefore;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  state.counters["pool"] = double(world.Get<TweenSystem>().poolSize());
}
BENCHMARK(BM_StartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::PrintLoadAverage("tween");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::PrintLoadAverage("tween");
  return 0;
}
