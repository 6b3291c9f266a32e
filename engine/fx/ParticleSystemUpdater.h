#pragma once
#include <vector>

#include "engine/core/World.h"

namespace eng {

class ParticleSystem;

// Simulates every active particle system of a world once per frame at the Effects stage, on
// game time, in the order the systems were created (the draws from world.random() are then
// the same on every run).
class ParticleSystemUpdater : public Service, public StageHook {
 public:
  explicit ParticleSystemUpdater(World& world);
  ~ParticleSystemUpdater() override;

  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);
  // Every registered system, active or not; the renderer draws the active ones.
  const std::vector<ParticleSystem*>& systems() const { return systems_; }

  void RunStage(Stage stage) override;

 private:
  World& world_;
  std::vector<ParticleSystem*> systems_;
};

}  // namespace eng
