#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

namespace game {

// The one way the game drives the character's animator (running, throwing, throw speed), plus
// the small bulge that travels along a short path when the animation asks for it.
class PlayerVisualController : public eng::Component {
  ENG_REFLECT(PlayerVisualController);

 public:
  static inline PlayerVisualController* Instance = nullptr;

  void StartMovement();
  void StopMovement();
  void StartShooting();
  void StopShooting();
  void SetShootingAnimSpeed(float shootingSpeed);
  void ResetVisual();
  void MoveBulge();
  // The runner is caught: the model is shoved forward, clear of the crowd that caught it, and
  // tips onto the track with a bounce.
  void KnockDown();

  eng::Animator* GetAnimator() const { return animator; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  eng::Animator* animator = nullptr;
  eng::Transform* bulge = nullptr;
  float bulgeSpeed = 1;
  // Where the model stood before a knock-down moved it; a reset puts it back.
  bool knockedDown_ = false;
  eng::Vec3 standingPosition_{};
};

}  // namespace game
