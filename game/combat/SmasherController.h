#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "game/common/IPooledObject.h"

namespace eng {
class AutoNudger;
class Collider;
class Spring;
class Text3D;
class Transform;
}  // namespace eng

namespace game {

// The thrown projectile: drops to the ground, bounces once and rolls back into the crowd,
// flattening as many enemies as its power allows and shrinking with each one. Tells the
// shooting controller whenever it becomes inactive.
class SmasherController : public eng::Component, public IPooledObject {
  ENG_REFLECT(SmasherController);

 public:
  // Starts the flight; the smasher runs it itself when it first runs.
  void OnObjectSpawn() override;
  // An absolute local x scale of the body.
  void SetWidth(float currentWidth);
  void SetPower(int32_t currentPower);
  // True if this smasher flattens the enemy that touched it.
  bool OnHitEnemy();

  int32_t GetEnemyCountToSmash() const { return enemyCountToSmash; }
  eng::Vec3 GetCurrentScale() const { return currentScale; }
  eng::Transform* GetSizer() const { return sizer; }
  eng::Transform* GetSolver() const { return solver; }
  eng::Collider* GetTrigger() const { return trigger; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void Jump();
  void Nudge_OnJump();
  void UpdateEnemyCountText();
  void ReportInactive();

  eng::Transform* solver = nullptr;
  float scaleYZ_perEnemy = 0.125f;
  int32_t enemyCountToSmash = 2;
  eng::Vec3 currentScale{1, 1, 1};
  eng::Collider* trigger = nullptr;
  eng::Transform* sizer = nullptr;
  eng::Text3D* enemyCountText = nullptr;
  float groundY = 0;
  eng::AutoNudger* nudger = nullptr;
  eng::Vec3 defaultSizerLocalScale{1, 1, 1};
  eng::Spring* nudgeable = nullptr;
  eng::Vec3 nudgeAmount_onJump{};
};

}  // namespace game
