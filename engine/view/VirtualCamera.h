#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

class Camera;
class VirtualCamera;

// The stages of a virtual camera's update, in this order.
enum class CameraStage : uint8_t { Body, Aim, Noise, Finalize };

// The camera being computed. Body writes the raw position, Aim the raw orientation, Noise the
// corrections; extensions may change any of it after each stage, and later stages work from
// what they left.
struct CameraState {
  Vec3 rawPosition{};
  Quat rawOrientation{};
  Vec3 positionCorrection{};  // shake and the like, added on top of the raw position
  Quat orientationCorrection{};
  float fieldOfView = 60;
  Vec3 referenceLookAt{};  // the point aimed at, when there is a look-at target
  bool hasLookAt = false;

  Vec3 finalPosition() const { return rawPosition + positionCorrection; }
  Quat finalOrientation() const { return rawOrientation * orientationCorrection; }
};

// A component on a virtual camera's object that adjusts its state after each stage.
class CameraExtension : public Component {
 public:
  virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                 float deltaTime) = 0;
};

// Drives the main camera: follows `follow` at `followOffset` (world axes) with per-axis
// damping, aims at `lookAt` + `lookAtOffset` with damping, adds optional positional noise.
// Damping values are the seconds in which 99% of a gap is closed (0: no damping). After each
// stage every enabled CameraExtension on the same object is called, in component order. The
// result goes to this object's transform and to the main camera's transform and field of
// view. Of several shown virtual cameras the one with the highest priority drives (ties: the
// latest shown). Runs at Stage::Camera on game time: at time scale 0 it holds still.
class VirtualCamera : public Component {
  ENG_REFLECT(VirtualCamera);

 public:
  // Targets destroyed later (a level's objects) read as none, never as freed memory.
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vec3 followOffset{0, 10, -10};
  Vec3 followDamping{1, 1, 1};
  Vec3 lookAtOffset{};
  float aimDamping = 0;
  float noiseAmplitude = 0;  // world units
  float noiseFrequency = 1;  // cycles per second
  float fieldOfView = 60;
  int priority = 10;

  // The state of the last update (the first update snaps to its targets without damping).
  const CameraState& state() const { return state_; }
  // The next update places the camera on its targets without damping (after a level load).
  void SnapToTargets() { hasState_ = false; }
  // Runs the pipeline once with `deltaTime` seconds and returns the new state. The camera
  // system calls it for the live camera; tests may call it directly.
  const CameraState& UpdateCamera(float deltaTime);
  // Writes the current state to `camera`'s transform and field of view.
  void ApplyTo(Camera& camera) const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Body(float dt);
  void Aim(float dt);
  void Noise(float dt);
  void RunExtensions(CameraStage stage, float dt);

  CameraState state_;
  bool hasState_ = false;
  double noiseTime_ = 0;
  uint64_t enableSerial_ = 0;
  friend class VirtualCameraSystem;
};

}  // namespace eng
