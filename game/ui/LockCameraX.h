#pragma once
#include "engine/view/VirtualCamera.h"

namespace game {

// Holds the camera at one world X so the view does not swing when the character steers.
class LockCameraX : public eng::CameraExtension {
  ENG_REFLECT(LockCameraX);

 public:
  // Lock the camera's X position to this value.
  float m_XPosition = 0;

  void PostPipelineStage(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                         float deltaTime) override;
};

}  // namespace game
