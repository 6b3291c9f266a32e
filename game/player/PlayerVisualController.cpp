/*
 * Drives the character's animator and moves its model and bulge with tweens. Running is an
 * animator flag and throwing a layer weight, so the two switch independently. SetShootingAnimSpeed
 * stores the throw speed in the animator, and MoveBulge reads it back from there to time the
 * bulge. KnockDown changes the model's local position, rotation and scale, and ResetVisual undoes
 * this; both first kill the model's running tweens. Without an animator the calls change nothing
 * visible.
 */
#include "game/player/PlayerVisualController.h"

#include "engine/anim/Animator.h"
#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace game {

ENG_REGISTER_COMPONENT(PlayerVisualController);

void PlayerVisualController::Reflect(eng::TypeBuilder<PlayerVisualController>& t) {
  t.Field("animator", &PlayerVisualController::animator)
      .Field("bulge", &PlayerVisualController::bulge)
      .Field("bulgeSpeed", &PlayerVisualController::bulgeSpeed)
      .Method("StartMovement", &PlayerVisualController::StartMovement)
      .Method("StopMovement", &PlayerVisualController::StopMovement)
      .Method("StartShooting", &PlayerVisualController::StartShooting)
      .Method("StopShooting", &PlayerVisualController::StopShooting)
      .Method("ResetVisual", &PlayerVisualController::ResetVisual)
      .Method("MoveBulge", &PlayerVisualController::MoveBulge)
      .Method("KnockDown", &PlayerVisualController::KnockDown);
}

namespace {
constexpr const char* kIsMoving = "isMoving";
constexpr const char* kShootingSpeed = "shootingSpeed";
constexpr const char* kIdleState = "Idle";
constexpr int kThrowingLayer = 1;
// How far ahead a knock-down throws the model, in world units: past the crowd's first figures.
constexpr float kKnockDownShove = 2.0f;

// The bulge's path in the character's local space.
constexpr eng::Vec3 kBulgeStart{0, -0.33f, 0};
constexpr eng::Vec3 kBulgeMid{0.034f, 0.081f, -0.069f};
constexpr eng::Vec3 kBulgeEnd{-0.093f, 0.584f, -0.027f};
// 358.036 degrees is the same angle as -1.964, a slight lean opposite to the end angle of 15.
constexpr eng::Vec3 kBulgeMidEuler{0, 0, 358.036f};
constexpr eng::Vec3 kBulgeEndEuler{0, 0, 15};
}  // namespace

void PlayerVisualController::OnCreated() { Instance = this; }

void PlayerVisualController::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void PlayerVisualController::StartMovement() {
  if (animator) animator->SetBool(kIsMoving, true);
}

void PlayerVisualController::StopMovement() {
  if (animator) animator->SetBool(kIsMoving, false);
}

void PlayerVisualController::StartShooting() {
  if (animator) animator->SetLayerWeight(kThrowingLayer, 1);
}

void PlayerVisualController::StopShooting() {
  if (animator) animator->SetLayerWeight(kThrowingLayer, 0);
}

void PlayerVisualController::SetShootingAnimSpeed(float shootingSpeed) {
  if (animator) animator->SetFloat(kShootingSpeed, shootingSpeed);
}

void PlayerVisualController::KnockDown() {
  if (!animator) return;
  StopShooting();
  eng::Transform& model = animator->transform();
  // A tween left over from an earlier knock-down would compete with the new ones for the same
  // transform.
  eng::KillTweensOf(model, false);
  // Saved only on the first knock-down. A second one before a reset would otherwise store the
  // shoved position and push the model 4 units instead of 2.
  if (!knockedDown_) standingPosition_ = model.localPosition();
  knockedDown_ = true;
  // Hit from behind: shoved ahead of the crowd, whose figures would otherwise stand in front of
  // it on screen, the top tips towards +Z and the body flattens a little as it lands.
  eng::DoLocalMove(model, standingPosition_ + eng::Vec3{0, 0, kKnockDownShove}, 0.4f).SetEase(eng::Easing::OutQuad);
  eng::DoLocalRotate(model, eng::Vec3{82, 0, 0}, 0.45f).SetEase(eng::Easing::OutBounce);
  // Starts at 0.3 s and ends at 0.5 s, so the flattening overlaps the end of the 0.45 s fall.
  eng::DoScale(model, eng::Vec3{1.15f, 0.8f, 1.15f}, 0.2f).SetEase(eng::Easing::OutQuad).SetDelay(0.3f);
}

void PlayerVisualController::ResetVisual() {
  if (!animator) return;
  eng::Transform& model = animator->transform();
  // Has to come before the pose is restored, or a fall still running would go on overwriting it.
  eng::KillTweensOf(model, false);
  // Without a knock-down standingPosition_ may never have been filled, and using it could displace
  // the model.
  if (knockedDown_) model.SetLocalPosition(standingPosition_);
  knockedDown_ = false;
  model.SetLocalRotation(eng::Quat::Identity());
  model.SetLocalScale({1, 1, 1});
  animator->SetBool(kIsMoving, false);
  StopShooting();
  animator->Play(kIdleState);
}

void PlayerVisualController::MoveBulge() {
  if (!bulge) return;
  // An earlier bulge still on its way is cut off; otherwise its completion would hide the new one
  // in mid-path.
  eng::KillTweensOf(*bulge, false);
  if (!animator) {
    // Its speed comes from the animator; without one there is nothing to time it by.
    eng::Logf("PlayerVisualController on \"%s\": a bulge needs an animator", gameObject().path().c_str());
    return;
  }
  // Read once and used for both legs, so a later change of throw speed affects only the next
  // bulge.
  const float speed = animator->GetFloat(kShootingSpeed) * bulgeSpeed;

  eng::Transform* b = bulge;
  b->gameObject().SetActive(true);
  b->SetLocalPosition(kBulgeStart);
  b->SetLocalEulerAngles({0, 0, 0});

  // The speed takes the place of a duration. The first leg is about 0.42 units long and the second
  // 0.52, so at speed 1 they take about 0.42 s and 0.52 s. The second leg starts when the first
  // completes, and its end hides the bulge. The callbacks copy the pointer and the speed because
  // they run after this method has returned.
  eng::DoLocalMove(*b, kBulgeMid, speed).SetSpeedBased().SetEase(eng::Easing::Linear).OnComplete([b, speed] {
    eng::DoLocalMove(*b, kBulgeEnd, speed).SetSpeedBased().SetEase(eng::Easing::Linear).OnComplete([b] {
      b->gameObject().SetActive(false);
    });
    eng::DoLocalRotate(*b, kBulgeEndEuler, speed, eng::RotateMode::Fast).SetSpeedBased().SetEase(eng::Easing::Linear);
  });
  eng::DoLocalRotate(*b, kBulgeMidEuler, speed, eng::RotateMode::Fast).SetSpeedBased().SetEase(eng::Easing::Linear);
}

}  // namespace game
