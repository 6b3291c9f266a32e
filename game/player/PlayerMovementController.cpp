/*
 * Turns gathered steering input into a rigid body's velocity once per fixed step and keeps the
 * character between two side limits. AddMovementChange and SetMovementChange fill movementChange
 * between steps; Move reads it, writes the velocity and clears it. Changes to the enable flags,
 * speeds and limits take effect the next time Move runs. OnFirstRun stores the starting pose, so
 * it has to come before ResetPlayerMovement. Starting and stopping also switch the running and
 * throwing animation through PlayerVisualController.
 */
#include "game/player/PlayerMovementController.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerVisualController.h"

namespace game {

ENG_REGISTER_COMPONENT(PlayerMovementController);

void PlayerMovementController::Reflect(eng::TypeBuilder<PlayerMovementController>& t) {
  // Only the default speeds and limits are registered. The working movementSpeed and limitX are
  // copied from them by the Reset methods, so tuning belongs in the defaults.
  t.Field("rb", &PlayerMovementController::rb)
      .Field("defaultMovementSpeed", &PlayerMovementController::defaultMovementSpeed)
      .Field("enableMoveHorizontal", &PlayerMovementController::enableMoveHorizontal)
      .Field("enableMoveForward", &PlayerMovementController::enableMoveForward)
      .Field("defaultLimitX", &PlayerMovementController::defaultLimitX)
      .Field("characterTransform", &PlayerMovementController::characterTransform)
      .Field("visualRotationSpeed_x", &PlayerMovementController::visualRotationSpeed_x)
      .Field("visualRotationSpeed_y", &PlayerMovementController::visualRotationSpeed_y)
      .Field("visualRotationSpeed_z", &PlayerMovementController::visualRotationSpeed_z)
      .Field("visualRotationLimits_x", &PlayerMovementController::visualRotationLimits_x)
      .Field("visualRotationLimits_y", &PlayerMovementController::visualRotationLimits_y)
      .Field("visualRotationLimits_z", &PlayerMovementController::visualRotationLimits_z)
      .Field("visualRotateMultiplier_x", &PlayerMovementController::visualRotateMultiplier_x)
      .Field("visualRotateMultiplier_y", &PlayerMovementController::visualRotateMultiplier_y)
      .Field("visualRotateMultiplier_z", &PlayerMovementController::visualRotateMultiplier_z)
      .Method("StartMovement", &PlayerMovementController::StartMovement)
      .Method("StopMovement", &PlayerMovementController::StopMovement)
      .Method("ResetPlayerMovement", &PlayerMovementController::ResetPlayerMovement)
      .Method("CloseForwardMovement", &PlayerMovementController::CloseForwardMovement)
      .Method("CloseHorizontalMovementAndCenterPlayer",
              &PlayerMovementController::CloseHorizontalMovementAndCenterPlayer);
}

void PlayerMovementController::OnCreated() { Instance = this; }

void PlayerMovementController::OnDestroyed() {
  // If another controller has already taken Instance over, destroying this one must leave that
  // pointer alone.
  if (Instance == this) Instance = nullptr;
}

void PlayerMovementController::OnFirstRun() {
  defaultPos = transform().position();
  defaultEulerAngles = transform().eulerAngles();
  // Replaces the initial sideways speed of 350 with the default, 75 unless the field is set
  // otherwise. A speed or limit set before the first run is lost here.
  ResetMovementSpeeds();
  ResetLimitX();
}

void PlayerMovementController::OnFixedStep() { Move(); }

void PlayerMovementController::Move() {
  if (!rb) {
    if (!reportedNoBody_) {
      reportedNoBody_ = true;
      eng::Logf("PlayerMovementController on \"%s\": no rigid body set (rb); the character cannot move",
                gameObject().path().c_str());
    }
    // Cleared even without a body, or the pieces would pile up and all be used in one step once a
    // body is set.
    movementChange = {0, 0};
    return;
  }

  float h = 0;
  if (enableMoveHorizontal) {
    const float x = transform().position().x;
    const float lx = limitX.x;
    const float rx = limitX.y;
    // Outside means beyond both limits on the same side, so the test also works when left and
    // right are swapped. Standing exactly on a limit counts as inside.
    const bool outOfBounds = (x < lx && x < rx) || (x > lx && x > rx);
    if (outOfBounds) {
      eng::Vec3 p = rb->position();
      // With limits -3 and 3 the allowed range is -2.9 to 2.9, so a body at 3.4 goes to 2.9. The
      // margin keeps it from landing on the limit itself.
      const float lower = std::min(lx, rx) + 0.1f;
      const float upper = std::max(lx, rx) - 0.1f;
      p.x = p.x < lower ? lower : (p.x > upper ? upper : p.x);
      rb->SetPosition(p);
      // Input is kept only when it steers back inside, so a drag held against a limit does not
      // push the character straight out again.
      const bool pointsBackInside = (x >= rx && movementChange.x < 0) || (x <= lx && movementChange.x > 0);
      if (!pointsBackInside) movementChange.x = 0;
    }
    h = movementSpeed.x;
  }
  const float f = enableMoveForward ? movementSpeed.y : 0.0f;
  // Pieces of 0.02 and 0.03 gathered since the last step make 0.05; at sideways speed 75 that is
  // 3.75 units per second, for this step only. Without new input the next step writes 0, so
  // sideways motion does not coast. The vertical velocity is overwritten with 0 each time.
  rb->velocity = {h * movementChange.x, 0, f};
  movementChange = {0, 0};
}

void PlayerMovementController::StartMovement() {
  enableMoveHorizontal = true;
  enableMoveForward = true;
  if (PlayerVisualController::Instance) {
    PlayerVisualController::Instance->StartMovement();
    PlayerVisualController::Instance->StartShooting();
  }
}

void PlayerMovementController::StopMovement() {
  enableMoveHorizontal = false;
  enableMoveForward = false;
  if (PlayerVisualController::Instance) {
    PlayerVisualController::Instance->StopMovement();
    PlayerVisualController::Instance->StopShooting();
  }
}

void PlayerMovementController::ResetPlayerMovement() {
  transform().SetPosition(defaultPos);
  transform().SetEulerAngles(defaultEulerAngles);
  // Without this the body would keep its old velocity and leave the restored position until the
  // next Move.
  if (rb) rb->velocity = {0, 0, 0};
  CloseForwardMovement();
  ResetMovementSpeeds();
  ResetLimitX();
  StopMovement();
}

void PlayerMovementController::CloseForwardMovement() { enableMoveForward = false; }

void PlayerMovementController::SetMovementChange(eng::Vec2 val) { movementChange = val; }

void PlayerMovementController::AddMovementChange(eng::Vec2 piece) {
  movementChange.x += piece.x;
  movementChange.y += piece.y;
}

// The limit setters don't check the order of the two values; Move copes with either. The values
// last until the next ResetLimitX.
void PlayerMovementController::SetLimitX_Left(float limit) { limitX.x = limit; }
void PlayerMovementController::SetLimitX_Right(float limit) { limitX.y = limit; }
void PlayerMovementController::SetLimitX_Both(float leftLimit, float rightLimit) {
  limitX = {leftLimit, rightLimit};
}
void PlayerMovementController::SetLimitX_Both(eng::Vec2 limit) { limitX = limit; }
// In movementSpeed, x is the sideways factor and y the forward speed, which Move applies along
// world Z.
void PlayerMovementController::SetForwardSpeed(float speed) { movementSpeed.y = speed; }
void PlayerMovementController::SetHorizontalSpeed(float speed) { movementSpeed.x = speed; }
void PlayerMovementController::SetMovementSpeeds(eng::Vec2 speeds) { movementSpeed = speeds; }
void PlayerMovementController::SetMovementSpeeds(float horizontalSpeed, float forwardSpeed) {
  movementSpeed = {horizontalSpeed, forwardSpeed};
}
void PlayerMovementController::AddForwardSpeed(float addition) { movementSpeed.y += addition; }

void PlayerMovementController::ResetMovementSpeeds() { movementSpeed = defaultMovementSpeed; }
void PlayerMovementController::ResetForwardSpeed() { movementSpeed.y = defaultMovementSpeed.y; }
void PlayerMovementController::ResetHorizontalSpeed() { movementSpeed.x = defaultMovementSpeed.x; }
void PlayerMovementController::ResetLimitX() { limitX = defaultLimitX; }

void PlayerMovementController::CloseHorizontalMovementAndCenterPlayer() {
  // Goes off first: Move then writes a sideways velocity of 0 and skips the limit check, which
  // leaves X to the tween. Forward movement is not touched.
  enableMoveHorizontal = false;
  if (!rb) return;
  eng::DoRigidbodyMoveX(*rb, 0.0f, 0.5f);
}

float PlayerMovementController::GetVelocityX() const { return rb ? rb->velocity.x : 0.0f; }

float PlayerMovementController::GetVelocityZ() const { return rb ? rb->velocity.z : 0.0f; }

void PlayerMovementController::RotateVisual() {
  if (!characterTransform || !rb) return;
  float v = rb->velocity.x;
  // When the character faces the other way, its right is world left, so the sign flips to give the
  // speed relative to the character.
  if (transform().right().x < 0) v = -v;
  // Near standstill the tilt is halved, so tiny corrections do not wobble the model.
  const float factor = std::fabs(v) < 0.2f ? 0.5f : 1.0f;
  auto clamp = [](float a, eng::Vec2 r) { return a < r.x ? r.x : (a > r.y ? r.y : a); };
  // With multiplier 10 and limits of -30 to 30, a speed of 2 gives 20 degrees, a speed of 5 is cut
  // from 50 to 30, and 0.1 gives 0.5 because of the halving.
  const eng::Vec3 target{clamp(v * visualRotateMultiplier_x * factor, visualRotationLimits_x),
                         clamp(v * visualRotateMultiplier_y * factor, visualRotationLimits_y),
                         clamp(v * visualRotateMultiplier_z * factor, visualRotationLimits_z)};
  // The z speed paces the blend for all three axes. The x and y speeds only decide, below, whether
  // their axis may tilt.
  const float t = world().time().deltaTime * visualRotationSpeed_z;
  characterTransform->SetLocalRotation(
      eng::Slerp(characterTransform->localRotation(), eng::Quat::Euler(target), t));
  eng::Vec3 e = characterTransform->localEulerAngles();
  // An axis whose speed is under 0.1 is held at 0. With the initial speeds of 0 that is all three,
  // so the model stays untilted.
  if (std::fabs(visualRotationSpeed_x) < 0.1f) e.x = 0;
  if (std::fabs(visualRotationSpeed_y) < 0.1f) e.y = 0;
  if (std::fabs(visualRotationSpeed_z) < 0.1f) e.z = 0;
  characterTransform->SetLocalEulerAngles(e);
}

}  // namespace game
