// One engine frame with a busy scene: objects with frame callbacks, moving trigger colliders,
// pending delayed calls and running routines. Prints ns per frame, allocations per
// steady-state frame, and how the cost grows with the number of colliders.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "LoadAverage.h"
#include "AllocCounter.h"
#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Moves back and forth along z, re-arms a delayed call and keeps a routine going.
class Busy : public Component {
  ENG_REFLECT(Busy);

 public:
  float phase = 0;
  float trackLength = 40;
  bool moves = false;
  bool timed = false;
  int pings = 0;
  void OnFirstRun() override {
    if (!timed) return;
    Invoke("Ping", 0.05f + phase * 0.01f);
    StartRoutine(Loop());
  }
  void OnFixedStep() override {
    if (!moves) return;
    Vec3 p = transform().position();
    p.z += (phase > 0.5f ? 1.0f : -1.0f) * 0.05f;
    if (p.z > trackLength || p.z < 0) phase = 1 - phase;
    transform().SetPosition(p);
  }
  void OnFrame() override { phase += 0.0f; }
  void Ping() {
    ++pings;
    Invoke("Ping", 0.1f);
  }
  Routine Loop() {
    for (;;) co_await WaitSeconds(0.07f);
  }
};

ENG_REGISTER_COMPONENT(Busy);
void Busy::Reflect(TypeBuilder<Busy>& t) { t.Method("Ping", &Busy::Ping); }

// objects in all; `colliders` of them carry a moving kinematic trigger; `timed` of them keep a
// delayed call and a routine pending. The track grows with the crowd (a crowd of 200 on 40
// units), so the density stays that of a real level and the figure shows the algorithm.
struct Scene {
  World world;
  Scene(int objects, int colliders, int timed) {
    Random r(5);
    const float length = 40.0f * float(colliders) / 200.0f;
    for (int i = 0; i < objects; ++i) {
      GameObject* o = world.CreateObject("o");
      o->transform().SetPosition({r.Range(-3.0f, 3.0f), 0, r.Range(0.0f, length)});
      if (i < colliders) {
        o->AddComponent<Rigidbody>()->isKinematic = true;
        auto* c = o->AddComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = {0.6f, 1, 0.6f};
      }
      auto* b = o->AddComponent<Busy>();
      b->moves = i < colliders;
      b->trackLength = length;
      b->phase = r.Range(0.0f, 1.0f);
      b->timed = i < timed;
    }
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);  // warm up: first runs, buffers grown
  }
};

void FrameBench(benchmark::State& state) {
  const int colliders = int(state.range(0));
  Scene scene(std::max(300, colliders + 100), colliders, 100);
  size_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    scene.world.Step(1.0f / 60);
    ++frames;
  }
  size_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
  state.counters["colliders"] = colliders;
}
BENCHMARK(FrameBench)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// The same busy scene next to idle objects: inactive copies with a body of parts, as a pool's
// spare enemies are. What they add to a frame is what the pool's size costs in play.
void IdleBench(benchmark::State& state) {
  const int idle = int(state.range(0));
  Scene scene(300, 200, 100);
  for (int i = 0; i < idle; ++i) {
    GameObject* o = scene.world.CreateObject("spare");
    for (int part = 0; part < 14; ++part) scene.world.CreateObject("part", &o->transform())->AddComponent<Busy>();
    o->AddComponent<Busy>();
    o->SetActive(false);
  }
  for (int i = 0; i < 10; ++i) scene.world.Step(1.0f / 60);
  for (auto _ : state) scene.world.Step(1.0f / 60);
  state.counters["idle_objects"] = idle * 15;
}
BENCHMARK(IdleBench)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Prints the growth ratio next to Google Benchmark's own table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // CPU time, so a busy machine does not skew the ratio; the median when repeated.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      double ns = r.GetAdjustedCPUTime() * (r.time_unit == benchmark::kMicrosecond ? 1000.0 : 1.0);
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (name == "FrameBench/200") ns200_ = ns;
      if (name == "FrameBench/800") ns800_ = ns;
      if (name == "IdleBench/0") idle0_ = ns;
      if (name == "IdleBench/1000") idle1000_ = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (ns200_ > 0 && ns800_ > 0)
      std::printf("engine frame (CPU time): %.0f ns at 200 colliders, %.0f ns at 800; 4x colliders cost %.2fx (target <= 5)\n",
                  ns200_, ns800_, ns800_ / ns200_);
    if (idle0_ > 0 && idle1000_ > 0)
      std::printf("engine frame (CPU time): %.0f ns with no idle copies, %.0f ns next to 1000 inactive copies of 15 "
                  "objects each (%+.0f ns)\n",
                  idle0_, idle1000_, idle1000_ - idle0_);
  }

 private:
  double ns200_ = 0, ns800_ = 0, idle0_ = 0, idle1000_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bench::PrintLoadAverage("engine frame");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
