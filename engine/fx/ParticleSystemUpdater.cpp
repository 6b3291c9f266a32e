/*
 * Keeps the ordered list of particle systems that a world steps at its Effects stage, hooked in on
 * construction and unhooked on destruction.
 */
#include "engine/fx/ParticleSystemUpdater.h"

#include <algorithm>

#include "engine/fx/ParticleSystem.h"

namespace eng {

ParticleSystemUpdater::ParticleSystemUpdater(World& world) : world_(world) {
  systems_.reserve(64);
  world_.AddHook(Stage::Effects, this);
}

ParticleSystemUpdater::~ParticleSystemUpdater() { world_.RemoveHook(this); }

void ParticleSystemUpdater::Add(ParticleSystem* system) {
  // A second Add of the same system is ignored, so it is never stepped twice a frame.
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void ParticleSystemUpdater::Remove(ParticleSystem* system) {
  auto it = std::find(systems_.begin(), systems_.end(), system);
  // erase shifts the later entries down and so keeps the order.
  if (it != systems_.end()) systems_.erase(it);
}

void ParticleSystemUpdater::RunStage(Stage stage) {
  if (stage != Stage::Effects) return;
  const float dt = world_.time().deltaTime;
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i]->isActiveAndEnabled()) systems_[i]->Simulate(dt);
}

}  // namespace eng
