/*
 * Pins the camera's raw X to one world value at the Body stage of the pipeline, leaving Y, Z and
 * the other stages untouched.
 */
#include "game/ui/LockCameraX.h"

#include "engine/content/Reflect.h"

namespace game {

ENG_REGISTER_COMPONENT(LockCameraX);

void LockCameraX::Reflect(eng::TypeBuilder<LockCameraX>& t) { t.Field("m_XPosition", &LockCameraX::m_XPosition); }

void LockCameraX::PostPipelineStage(eng::VirtualCamera&, eng::CameraStage stage, eng::CameraState& state, float) {
  if (stage == eng::CameraStage::Body) state.rawPosition.x = m_XPosition;
}

}  // namespace game
