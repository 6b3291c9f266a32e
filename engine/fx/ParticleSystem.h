#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

class ParticleSystemUpdater;

// A burst of `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
  ENG_REFLECT(ParticleBurst);

 public:
  float time = 0;
  int count = 10;
};

// Where new particles start and which way they fly, in the system's own space.
//   Sphere: anywhere inside `shapeRadius`, flying outwards from the centre.
//   Cone:   on a disc of `shapeRadius` across local Z, flying along +Z, spread by `coneAngle`.
enum class ParticleShape : uint8_t { Sphere, Cone };

// World: live particles stay where they were emitted when the system moves.
// Local: they move with the system's transform.
enum class ParticleSpace : uint8_t { Local, World };

// One live particle. `position` and `velocity` are in the system's simulation space
// (use ParticleSystem::WorldPosition for drawing).
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  Color color;
};

// An emitter of short-lived particles, simulated at the Effects stage on game time by the
// world's ParticleSystemUpdater and drawn by the renderer. Particles live in a fixed array of
// `maxParticles`, so steady play does not allocate.
class ParticleSystem : public Component {
  ENG_REFLECT(ParticleSystem);

 public:
  // Tuning, set by content.
  float duration = 1;          // seconds per emission cycle
  bool looping = false;        // start a new cycle after each one
  bool playOnAwake = false;    // play each time the object becomes active
  float startLifetime = 1;     // seconds each particle lives
  Vec2 startSpeed{2, 4};       // range: x lower, y upper, uniform
  float startSize = 0.15f;
  Color startColor;
  Vec3 gravity{0, -9.81f, 0};  // world-space acceleration of every particle
  float emissionRate = 0;      // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  Color colorOverLifeStart;    // multiplies startColor at birth ...
  Color colorOverLifeEnd;      // ... blending to this at death
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.5f;
  float coneAngle = 25;        // degrees, cone only
  ParticleSpace simulationSpace = ParticleSpace::World;
  int maxParticles = 200;

  // Starts a new emission cycle (bursts fire again), also when already playing: a system
  // that is played again while its particles still show emits again where it now stands.
  // Live particles are kept.
  void Play(bool withChildren = true);
  // Emits no more; live particles finish their lives.
  void Stop(bool withChildren = true);
  // Removes every live particle at once (emission state unchanged).
  void Clear(bool withChildren = true);

  // Playing: from Play until Stop, or until a non-looping cycle is over and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return count_; }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  // Live particles, for the renderer and tests; valid until the next simulation step.
  std::span<const Particle> particles() const { return {pool_.data(), size_t(count_)}; }
  Vec3 WorldPosition(const Particle& p) const;

  // Advances this system by `dt` seconds of game time (the updater calls it).
  void Simulate(float dt);

  ~ParticleSystem() override;
  void OnCreated() override;
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  void EnsureCapacity();
  void Emit(int count);
  void EmitOne();
  void FireBursts(float from, float to, bool includeEnd);
  void ForEachInTree(void (*fn)(ParticleSystem&), bool withChildren);

  std::vector<Particle> pool_;  // size = capacity; the first count_ are live
  int count_ = 0;
  float cycleTime_ = 0;
  float emissionDebt_ = 0;  // fractional particles owed by emissionRate
  bool playing_ = false;
  bool emitting_ = false;
  bool cycleStarted_ = false;  // bursts at time 0 of a fresh cycle are still due
  ParticleSystemUpdater* updater_ = nullptr;
};

}  // namespace eng
