/*
 * Simulates particles held in a pool of bounded size, with the live ones packed into its first
 * count_ entries. The component registers with a per-world updater when created and leaves it when
 * destroyed. Playing and stopping only set flags and cycle state; Simulate then ages and moves the
 * live particles before emitting new ones from bursts and a steady rate. A system counts as
 * playing until emission has ended and its last particle is gone.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystemUpdater.h"

namespace eng {

ENG_REGISTER_RECORD(ParticleBurst);
ENG_REGISTER_COMPONENT(ParticleSystem);

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("colorOverLifeStart", &ParticleSystem::colorOverLifeStart)
      .Field("colorOverLifeEnd", &ParticleSystem::colorOverLifeEnd)
      .Enum("shape", &ParticleSystem::shape, {"Sphere", "Cone"})
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Enum("simulationSpace", &ParticleSystem::simulationSpace, {"Local", "World"})
      .Field("maxParticles", &ParticleSystem::maxParticles);
}

namespace {

// Hard cap, so a typo in content cannot ask for gigabytes.
constexpr int kParticleLimit = 100000;
// Shortest cycle: a zero duration would otherwise never advance.
constexpr float kMinDuration = 1e-3f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Blend(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

ParticleSystem::~ParticleSystem() {
  // OnDestroyed clears the pointer, so this removes the system only if that callback has not
  // already done so.
  if (updater_) updater_->Remove(this);
}

void ParticleSystem::OnCreated() {
  updater_ = &world().Get<ParticleSystemUpdater>();
  updater_->Add(this);
  EnsureCapacity();
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDestroyed() {
  if (updater_) updater_->Remove(this);
  updater_ = nullptr;
}

void ParticleSystem::EnsureCapacity() {
  // Runs on Play and on every step, so a changed maxParticles takes effect while playing.
  // Shrinking from 50 live particles to a cap of 20 drops those past the first 20.
  size_t cap = size_t(std::clamp(maxParticles, 0, kParticleLimit));
  if (pool_.size() == cap) return;
  pool_.resize(cap);
  count_ = std::min(count_, int(cap));
}

void ParticleSystem::ForEachInTree(void (*fn)(ParticleSystem&), bool withChildren) {
  // Other particle systems on this same object are not visited, only those on descendants.
  fn(*this);
  if (!withChildren) return;
  // Depth first over the descendants, without building a list.
  struct Walk {
    static void Children(Transform& t, void (*f)(ParticleSystem&)) {
      for (Transform* c : t.children()) {
        for (auto& comp : c->gameObject().components())
          if (auto* ps = dynamic_cast<ParticleSystem*>(comp.get())) f(*ps);
        Children(*c, f);
      }
    }
  };
  Walk::Children(transform(), fn);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachInTree(
      [](ParticleSystem& ps) {
        // Live particles are kept; only the cycle restarts, so bursts can fire again.
        ps.EnsureCapacity();
        ps.playing_ = ps.emitting_ = true;
        ps.cycleTime_ = 0;
        ps.emissionDebt_ = 0;
      },
      withChildren);
}

void ParticleSystem::Stop(bool withChildren) {
  ForEachInTree(
      [](ParticleSystem& ps) {
        ps.emitting_ = false;
        // With particles still alive, playing_ stays set until Simulate sees the last one expire.
        if (ps.count_ == 0) ps.playing_ = false;
      },
      withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachInTree(
      [](ParticleSystem& ps) {
        ps.count_ = 0;
        if (!ps.emitting_) ps.playing_ = false;
      },
      withChildren);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  EnsureCapacity();

  // Gravity is a world acceleration; a local simulation feels it in its own axes.
  Vec3 g = simulationSpace == ParticleSpace::World ? gravity : transform().rotation().Inverse() * gravity;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap and i stays put, so the moved one is updated next.
      // Pool order is therefore not emission order.
      p = pool_[size_t(--count_)];
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    // Computed afresh from startColor, so tints do not build up over steps. Expired particles were
    // dropped above, which also keeps a zero lifetime out of the division.
    p.color = Multiply(startColor, Blend(colorOverLifeStart, colorOverLifeEnd, p.age / p.lifetime));
    ++i;
  }

  const float cycle = std::max(duration, kMinDuration);
  float remaining = dt;
  // Splits the step at cycle ends: with a looping duration of 1, cycleTime_ 0.75 and dt 0.5, it
  // runs 0.75 to 1, then 0 to 0.25.
  while (emitting_ && remaining > 0) {
    float step = std::min(remaining, cycle - cycleTime_);
    float end = cycleTime_ + step;
    bool cycleEnds = end >= cycle;
    // The last window of a one-shot cycle includes its end, or a burst timed exactly at the
    // duration would be missed.
    FireBursts(cycleTime_, end, cycleEnds && !looping);
    // Fractions carry over: a rate of 6 over steps of 0.25 adds 1.5 each, emitting 1, then 2.
    emissionDebt_ += std::max(emissionRate, 0.0f) * step;
    // More than a full pool is never owed (and a huge rate must not overflow the int).
    emissionDebt_ = std::min(emissionDebt_, float(pool_.size()) + 1);
    int owed = int(emissionDebt_);
    emissionDebt_ -= float(owed);
    // The debt is already paid, so particles that find the pool full are dropped, not postponed.
    Emit(owed);
    cycleTime_ = end;
    remaining -= step;
    if (cycleEnds) {
      if (looping) cycleTime_ = 0;
      else emitting_ = false;
    }
  }
  if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::FireBursts(float from, float to, bool includeEnd) {
  // Half-open windows [from, to) tile the cycle, so each burst fires once per cycle.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && (b.time < to || (includeEnd && b.time <= to))) Emit(b.count);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && count_ < int(pool_.size()); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Draws come from the world's shared generator, so changing their number or order changes
  // everything drawn afterwards.
  Random& rnd = world().random();
  Vec3 pos, dir;
  if (shape == ParticleShape::Cone) {
    float angle = rnd.Range(0.0f, 360.0f) * kDegToRad;
    // The square root spreads points evenly over the disc's area: a draw of 0.25 gives radius 0.5,
    // which encloses a quarter of it.
    float r = std::sqrt(rnd.Next01());
    Vec3 disc{std::cos(angle) * r, std::sin(angle) * r, 0};
    // Capped below 90 degrees, where the tangent has no finite value. Particles at the rim tilt by
    // the full angle, those at the centre go straight along z.
    float spread = std::tan(std::clamp(coneAngle, 0.0f, 89.0f) * kDegToRad);
    pos = disc * shapeRadius;
    dir = Normalize(disc * spread + Vec3{0, 0, 1});
  } else {
    Vec3 u = rnd.InsideUnitSphere();
    pos = u * shapeRadius;
    // A point almost at the centre has no usable direction, so it goes up.
    dir = Length(u) > 1e-6f ? Normalize(u) : Vec3{0, 1, 0};
  }
  float speed = rnd.Range(startSpeed.x, startSpeed.y);

  // Needs a free pool entry, which Emit checks before each call.
  Particle& p = pool_[size_t(count_++)];
  if (simulationSpace == ParticleSpace::World) {
    const Transform& t = transform();
    Quat rot = t.rotation();
    // The transform is applied once, at birth, so moving the emitter later leaves these particles
    // behind. Scale affects the position but not the speed.
    p.position = t.position() + rot * Scale(t.lossyScale(), pos);
    p.velocity = rot * dir * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.age = 0;
  p.lifetime = startLifetime;
  p.size = startSize;
  p.color = Multiply(startColor, colorOverLifeStart);
}

}  // namespace eng
