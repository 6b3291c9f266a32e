/*
 * Works out where a following camera stands and looks, one update at a time. UpdateCamera passes a
 * single CameraState through position, aim and noise, calling the object's extensions after each,
 * and ends with a stage that belongs to extensions alone. The raw position and orientation last
 * from one update to the next, which is what damping works on, while the corrections start afresh.
 * ApplyTo only copies the state, so it belongs after UpdateCamera.
 */
#include "engine/view/VirtualCamera.h"

#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/view/Camera.h"
#include "engine/view/VirtualCameraSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(VirtualCamera);

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("followDamping", &VirtualCamera::followDamping)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("aimDamping", &VirtualCamera::aimDamping)
      .Field("noiseAmplitude", &VirtualCamera::noiseAmplitude)
      .Field("noiseFrequency", &VirtualCamera::noiseFrequency)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("priority", &VirtualCamera::priority);
}

namespace {

constexpr float kLogResidual = -4.60517019f;  // ln(0.01): 99% of a gap closed in the damping time
constexpr float kTwoPi = 6.28318530718f;

// The fraction of a gap to close this frame; frame-rate independent.
float DampFraction(float dampTime, float dt) {
  // Tested before dt, so an undamped value reaches its target even in a frame of zero length.
  if (dampTime <= 0) return 1;
  if (dt <= 0) return 0;
  // With a damping time of 1 s, a step of 0.5 s closes 0.9 of the gap. Two such steps leave 0.1 *
  // 0.1 = 0.01 of it, just as one step of 1 s does.
  return 1 - std::exp(kLogResidual * dt / dampTime);
}

}  // namespace

const CameraState& VirtualCamera::UpdateCamera(float dt) {
  // Noise writes nothing when its amplitude is 0, so without this reset the last shake would stay
  // in the state.
  state_.positionCorrection = {};
  state_.orientationCorrection = Quat::Identity();
  state_.fieldOfView = fieldOfView;
  Body(dt);
  RunExtensions(CameraStage::Body, dt);
  Aim(dt);
  RunExtensions(CameraStage::Aim, dt);
  Noise(dt);
  RunExtensions(CameraStage::Noise, dt);
  RunExtensions(CameraStage::Finalize, dt);
  // Body and Aim both read this flag to choose between snapping and damping, so it is set only
  // after they have run.
  hasState_ = true;
  // The object carries the raw placement, so a camera without targets stays where it is and
  // noise never accumulates.
  transform().SetPosition(state_.rawPosition);
  transform().SetRotation(state_.rawOrientation);
  return state_;
}

void VirtualCamera::Body(float dt) {
  const Transform* followed = follow.get();
  if (!followed) {
    // Read from the object on each update, so moving the object moves a camera that follows
    // nothing.
    state_.rawPosition = transform().position();
    return;
  }
  Vec3 target = followed->position() + followOffset;
  if (!hasState_) {
    state_.rawPosition = target;
    return;
  }
  Vec3 p = state_.rawPosition;
  // Each axis closes its own share of the gap: a gap of 10 with a fraction of 0.9 moves by 9.
  for (int i = 0; i < 3; ++i) p[i] += (target[i] - p[i]) * DampFraction(followDamping[i], dt);
  state_.rawPosition = p;
}

void VirtualCamera::Aim(float dt) {
  const Transform* aimed = lookAt.get();
  state_.hasLookAt = aimed != nullptr;
  if (!aimed) {
    // After the first update the state's orientation is kept, and UpdateCamera writes it back over
    // the object's rotation.
    state_.rawOrientation = hasState_ ? state_.rawOrientation : transform().rotation();
    return;
  }
  Vec3 point = aimed->position() + lookAtOffset;
  state_.referenceLookAt = point;
  // Aims from the raw position that Body and its extensions left, so the shake added later does
  // not turn the camera.
  Vec3 dir = point - state_.rawPosition;
  if (Length(dir) < 1e-5f) {
    // Standing on the target: any direction is as good, keep the last one.
    if (!hasState_) state_.rawOrientation = transform().rotation();
    return;
  }
  Quat want = Quat::LookRotation(dir, {0, 1, 0});
  state_.rawOrientation = hasState_ ? Slerp(state_.rawOrientation, want, DampFraction(aimDamping, dt)) : want;
}

void VirtualCamera::Noise(float dt) {
  if (noiseAmplitude <= 0) return;
  // Time advances only while there is noise, so a shake switched back on carries on from where it
  // stopped.
  noiseTime_ += dt;
  // A few incommensurate sines: smooth, never repeating exactly, and the same in every run.
  float ph = kTwoPi * noiseFrequency * float(noiseTime_);
  // The two weights on an axis add up to 1, so none shifts by more than noiseAmplitude. This
  // assigns rather than adds: a position correction set by an extension in an earlier stage lasts
  // only while noise is off.
  state_.positionCorrection = Vec3{std::sin(ph * 1.00f + 0.3f) * 0.6f + std::sin(ph * 2.31f + 1.7f) * 0.4f,
                                   std::sin(ph * 1.37f + 1.1f) * 0.6f + std::sin(ph * 2.77f + 0.2f) * 0.4f,
                                   std::sin(ph * 0.71f + 2.3f) * 0.6f + std::sin(ph * 1.93f + 2.9f) * 0.4f} *
                              noiseAmplitude;
}

void VirtualCamera::RunExtensions(CameraStage stage, float dt) {
  GameObject& o = gameObject();
  // Index loop: an extension may add components.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (auto* ext = dynamic_cast<CameraExtension*>(c))
      if (c->isActiveAndEnabled()) ext->PostPipelineStage(*this, stage, state_, dt);
  }
}

void VirtualCamera::ApplyTo(Camera& camera) const {
  // The real camera gets the corrected placement, while the virtual camera's own object keeps the
  // raw one.
  camera.transform().SetPosition(state_.finalPosition());
  camera.transform().SetRotation(state_.finalOrientation());
  camera.fieldOfView = state_.fieldOfView;
}

void VirtualCamera::OnEnabled() { world().Get<VirtualCameraSystem>().Add(this); }

void VirtualCamera::OnDisabled() { world().Get<VirtualCameraSystem>().Remove(this); }

}  // namespace eng
