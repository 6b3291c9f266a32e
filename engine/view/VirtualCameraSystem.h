#pragma once
#include <vector>

#include "engine/core/World.h"

namespace eng {

class VirtualCamera;

// Per world: updates the live virtual camera at Stage::Camera and writes it to the main
// camera. Made by the first virtual camera shown.
class VirtualCameraSystem : public Service, public StageHook {
 public:
  explicit VirtualCameraSystem(World& world);
  ~VirtualCameraSystem() override;

  // The shown virtual camera with the highest priority (ties: the latest shown), or null.
  VirtualCamera* live() const;

  void Add(VirtualCamera* vcam);
  void Remove(VirtualCamera* vcam);
  void RunStage(Stage stage) override;

 private:
  World& world_;
  std::vector<VirtualCamera*> cameras_;
  uint64_t serial_ = 0;
};

}  // namespace eng
