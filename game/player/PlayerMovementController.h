#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

// Moves the character: a constant forward run along world +Z and a sideways speed taken from
// the drag input gathered since the last fixed step, which that step uses and then clears. Keeps the character
// between two side limits by putting it back 0.1 inside when it has crossed one.
class PlayerMovementController : public eng::Component {
  ENG_REFLECT(PlayerMovementController);

 public:
  static inline PlayerMovementController* Instance = nullptr;

  void StartMovement();
  void StopMovement();
  void ResetPlayerMovement();
  void CloseForwardMovement();
  // The steering input for the next fixed step; replaces whatever was gathered (a release
  // hands (0, 0) to discard what no step used).
  void SetMovementChange(eng::Vec2 val);
  // Adds one pointer piece to the input not yet used, so a drag moves the character by its
  // whole length however the browser splits it into events and however they fall between steps.
  void AddMovementChange(eng::Vec2 piece);

  void SetLimitX_Left(float limit);
  void SetLimitX_Right(float limit);
  void SetLimitX_Both(float leftLimit, float rightLimit);
  void SetLimitX_Both(eng::Vec2 limit);
  void SetForwardSpeed(float speed);
  void SetHorizontalSpeed(float speed);
  void SetMovementSpeeds(eng::Vec2 speeds);
  void SetMovementSpeeds(float horizontalSpeed, float forwardSpeed);
  void AddForwardSpeed(float addition);
  // Steering off, then the body glides to world X 0 over 0.5 s.
  void CloseHorizontalMovementAndCenterPlayer();
  float GetVelocityX() const;
  float GetVelocityZ() const;
  eng::Rigidbody* GetRigidbody() const { return rb; }

  // Tilts the visual model by the sideways velocity, toward the limits set below. The game
  // does not drive it; a caller may, once per frame.
  void RotateVisual();

  // The fixed-step rule; OnFixedStep runs it.
  void Move();

  eng::Vec2 GetMovementChange() const { return movementChange; }
  eng::Vec2 GetMovementSpeed() const { return movementSpeed; }
  eng::Vec2 GetLimitX() const { return limitX; }
  bool IsHorizontalMovementEnabled() const { return enableMoveHorizontal; }
  bool IsForwardMovementEnabled() const { return enableMoveForward; }
  eng::Vec3 GetDefaultPos() const { return defaultPos; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFixedStep() override;
  void OnDestroyed() override;

 private:
  void ResetMovementSpeeds();
  void ResetForwardSpeed();
  void ResetHorizontalSpeed();
  void ResetLimitX();

  eng::Rigidbody* rb = nullptr;
  eng::Vec2 movementChange{0, 0};
  eng::Vec2 defaultMovementSpeed{75, 8};
  eng::Vec2 movementSpeed{350, 8};
  bool enableMoveHorizontal = true;
  bool enableMoveForward = false;
  eng::Vec2 defaultLimitX{-3, 3};
  eng::Vec2 limitX{-3, 3};
  eng::Vec3 defaultPos{};
  eng::Vec3 defaultEulerAngles{};

  // Visual tilt tuning (see RotateVisual).
  eng::Transform* characterTransform = nullptr;
  float visualRotationSpeed_x = 0;
  float visualRotationSpeed_y = 0;
  float visualRotationSpeed_z = 0;
  eng::Vec2 visualRotationLimits_x{-30, 30};
  eng::Vec2 visualRotationLimits_y{-30, 30};
  eng::Vec2 visualRotationLimits_z{-30, 30};
  float visualRotateMultiplier_x = 10;
  float visualRotateMultiplier_y = 10;
  float visualRotateMultiplier_z = 10;

  bool reportedNoBody_ = false;
};

}  // namespace game
