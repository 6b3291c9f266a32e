// Measures the effects step: time per frame and per live particle, and heap allocations per
// frame once the systems are warm (the target is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "LoadAverage.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Spring.h"

namespace {
long g_allocations = 0;
}

void* operator new(std::size_t n) {
  ++g_allocations;
  // malloc(0) may return null, which would look like running out of memory, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The operator new above takes its memory from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

struct Result {
  double microsPerFrame;
  double allocationsPerFrame;
  long liveParticles;
};

// `systems` looping emitters of `rate` particles a second plus a burst, and `springs` springs
// kept moving; 2 s of warm-up, then `frames` measured frames.
Result Measure(int systems, float rate, int springs, int frames) {
  eng::World world;
  std::vector<eng::ParticleSystem*> ps;
  for (int i = 0; i < systems; ++i) {
    auto* p = world.CreateObject("Fx")->AddComponent<eng::ParticleSystem>();
    p->looping = true;
    p->duration = 1;
    p->emissionRate = rate;
    p->bursts = {{0, 20}};
    p->startLifetime = 1.5f;
    // Room for the peak: at 200 a second and 1.5 s of life about 300 particles are alive, plus two
    // overlapping bursts of 20, which fits in 440.
    p->maxParticles = int(rate * 2 + 40);
    // The two remainders mix shape and space so that the first four systems cover all four
    // pairings.
    p->shape = i % 2 ? eng::ParticleShape::Cone : eng::ParticleShape::Sphere;
    p->simulationSpace = i % 3 ? eng::ParticleSpace::World : eng::ParticleSpace::Local;
    p->Play();
    ps.push_back(p);
  }
  std::vector<eng::Spring*> sp;
  for (int i = 0; i < springs; ++i) sp.push_back(world.CreateObject("Body")->AddComponent<eng::Spring>());

  auto frame = [&](int f) {
    if (f % 20 == 0)
      for (eng::Spring* s : sp) s->Nudge({1, 1, 1});
    world.Step(kDt);
  };
  // These 2 s outlast the 1.5 s lifetime, so the particle count has levelled off when timing
  // starts. 120 is also a multiple of 20, so the nudges keep their rhythm when f restarts at 0.
  for (int f = 0; f < 120; ++f) frame(f);

  long live = 0;
  long before = g_allocations;
  auto t0 = Clock::now();
  for (int f = 0; f < frames; ++f) {
    frame(f);
    for (eng::ParticleSystem* p : ps) live += p->particleCount();
  }
  double micros = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  // live is a sum over all measured frames, so this gives the average per frame, rounded down.
  return {micros / frames, double(g_allocations - before) / frames, live / frames};
}

}  // namespace

int main() {
  bench::PrintLoadAverage("fx");
  const int frames = 600;
  Result base = Measure(0, 0, 0, frames);
  std::printf("empty world: %.2f us/frame, %.3f allocations/frame\n", base.microsPerFrame,
              base.allocationsPerFrame);
  struct Case {
    int systems;
    float rate;
    int springs;
  } cases[] = {{4, 60, 0}, {20, 200, 0}, {50, 400, 0}, {0, 0, 200}, {20, 200, 200}};
  for (const Case& c : cases) {
    Result r = Measure(c.systems, c.rate, c.springs, frames);
    // Only the time beyond the empty world is shared among the particles: 2 us extra over 500
    // particles is 4 ns each. In the mixed case the springs' time is part of it.
    double extra = r.microsPerFrame - base.microsPerFrame;
    std::printf(
        "%2d systems x %3.0f/s, %3d springs: %6ld live particles, %8.2f us/frame (%.1f ns per "
        "particle), %.3f allocations/frame beyond the empty world\n",
        c.systems, double(c.rate), c.springs, r.liveParticles, r.microsPerFrame,
        r.liveParticles ? extra * 1000 / double(r.liveParticles) : 0.0,
        r.allocationsPerFrame - base.allocationsPerFrame);
  }
  return 0;
}
