/*
 * Runs the scene's effects by tag. OnCreated turns the reflected groups into two maps under the
 * same keys, one holding the systems and one the flag for playing a single random system. The Play
 * overloads differ only in how they place a system: each passes a lambda to ForChosen, which looks
 * up the tag and calls it on the chosen systems. ResetParicles and ClearAll bypass the choice and
 * go over every registered group.
 */
#include "game/services/ParticleManager.h"

#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

ENG_REGISTER_RECORD(Particle);
ENG_REGISTER_COMPONENT(ParticleManager);

void Particle::Reflect(eng::TypeBuilder<Particle>& t) {
  t.Field("tag", &Particle::tag).Field("particles", &Particle::particles).Field("chooseRandomOne", &Particle::chooseRandomOne);
}

void ParticleManager::Reflect(eng::TypeBuilder<ParticleManager>& t) {
  t.Field("particles", &ParticleManager::particles).Method("ResetParicles", &ParticleManager::ResetParicles);
}

void ParticleManager::OnCreated() {
  Instance = this;
  particlePool.clear();
  particleRandomChoose.clear();
  for (const Particle& p : particles) {
    // An empty group is not registered, so ForChosen never draws from an empty range, and its tag
    // does not count as used.
    if (p.particles.empty()) continue;
    if (particlePool.count(p.tag)) {
      // Tags must be unique: registration stops at the first repeat.
      eng::Log(eng::LogLevel::Error, "error: ParticleManager: the tag \"" + p.tag + "\" is used twice; later groups are not registered");
      break;
    }
    particlePool[p.tag] = p.particles;
    particleRandomChoose[p.tag] = p.chooseRandomOne;
  }
}

void ParticleManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

template <class Fn>
void ParticleManager::ForChosen(const std::string& tag, Fn&& fn) {
  auto it = particlePool.find(tag);
  if (it == particlePool.end()) return;
  auto& group = it->second;
  if (particleRandomChoose[tag]) {
    // The upper bound is exclusive: three systems give an index from 0 to 2. If the drawn system
    // is gone, nothing plays; there is no second draw.
    int i = world().random().Range(0, int(group.size()));
    if (eng::ParticleSystem* s = group[size_t(i)].get()) fn(*s);
    return;
  }
  for (const eng::Ref<eng::ParticleSystem>& ref : group)
    if (eng::ParticleSystem* s = ref.get()) fn(*s);
}

void ParticleManager::Play(const std::string& tag, eng::Vec3 pos) {
  ForChosen(tag, [&](eng::ParticleSystem& s) {
    s.transform().SetPosition(pos);
    s.Play();
  });
}

void ParticleManager::Play(const std::string& tag, eng::Vec3 pos, eng::Vec3 euler) {
  ForChosen(tag, [&](eng::ParticleSystem& s) {
    s.transform().SetPosition(pos);
    s.transform().SetEulerAngles(euler);
    s.Play();
  });
}

void ParticleManager::Play(const std::string& tag, eng::Vec3 localPos, eng::Transform* parent) {
  ForChosen(tag, [&](eng::ParticleSystem& s) {
    // The parent comes first because localPos is measured from it.
    s.transform().SetParent(parent, true);
    s.transform().SetLocalPosition(localPos);
    s.Play();
  });
}

void ParticleManager::ResetParicles() {
  std::vector<std::string> tags;
  for (auto& [tag, group] : particlePool) tags.push_back(tag);
  for (const std::string& tag : tags)
    for (const eng::Ref<eng::ParticleSystem>& ref : particlePool[tag]) {
      eng::ParticleSystem* s = ref.get();
      if (!s) continue;
      // Takes back systems that Play hung under another object, so they no longer go when that
      // object is destroyed.
      s->transform().SetParent(&transform(), true);
      s->Stop(true);
      s->transform().SetLocalScale({1, 1, 1});
    }
}

void ParticleManager::ClearAll() {
  // Parents and scales stay as they are here, unlike in ResetParicles.
  for (auto& [tag, systems] : particlePool)
    for (const eng::Ref<eng::ParticleSystem>& ref : systems)
      if (eng::ParticleSystem* fx = ref.get()) {
        fx->Stop();
        fx->Clear();
      }
}

}  // namespace game
