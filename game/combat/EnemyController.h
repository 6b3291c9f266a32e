#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"
#include "game/common/IPooledObject.h"

namespace eng {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

// One enemy of the chasing crowd. Handed out by the "Enemy" pool, it runs forward while it is
// behind the player at a speed picked by its distance band, homes in sideways once close,
// pauses briefly when it bumps into the enemy in front, and dies once.
class EnemyController : public eng::Component, public IPooledObject {
  ENG_REFLECT(EnemyController);

 public:
  void OnObjectSpawn() override;
  void StartMovement();
  void StopMovement();
  void Die();
  void JumpToDie(eng::Vec3 jumpPos);
  void TakeDamage(float damage);
  bool IsMoving() const { return !dead && !stop; }
  void OpenKinematic();
  void CloseKinematic();
  void OnSmashed();

  // Read-only views of the run-time state, for the spawner, tools and tests.
  bool IsDead() const { return dead; }
  bool IsStopped() const { return stop; }
  float GetCurrentHealth() const { return currentHealth; }
  const std::vector<float>& GetSpeeds() const { return speeds; }
  // The forward speed the chase uses at distance `d` from the player.
  float SpeedAtDistance(float d) const;

  void OnCreated() override;
  void OnFixedStep() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  // Where a death leaves the body: flat on the track, with its splash, and free one second later.
  void LieDead();

  eng::Collider* ownCollider = nullptr;
  eng::Animator* animator = nullptr;
  eng::Rigidbody* rb = nullptr;
  float maxSpeed = 10;
  std::vector<eng::Vec2> layerSpeeds{{5.75f, 6.5f}};
  std::vector<float> layerDistances{10};
  float horizotnalMovementDist = 5; // spelling kept: saved content and callers use it
  std::vector<float> speeds;
  bool dead = false;
  bool stop = false;
  float health = 1;
  float currentHealth = 1;
  float rewardMoney = 1;
  std::vector<eng::GameObject*> splashImages;
  eng::Transform* visualTransform = nullptr;

  // Counts hand-outs, so a completion left over from an earlier life of this copy does nothing.
  uint32_t life_ = 0;
  eng::TweenHandle jump_;  // a launch pad's throw, while it flies
};

}  // namespace game
