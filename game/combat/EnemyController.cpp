/*
 * Runs one pooled chaser from hand-out to death. OnObjectSpawn wipes what the previous life left,
 * then each fixed step moves the enemy towards the player until a bump, a caught player or a death
 * holds it. Two flags gate that step: stop is a pause that StartMovement lifts, while dead lasts
 * until the next hand-out. Smasher hits, damage and finished jumps lead to Die, which pays the
 * reward, tells the spawner and goes on to LieDead, at once or after a fall. Delayed callbacks
 * compare life_ with the value they captured, since the same object may already be living again.
 */
#include "game/combat/EnemyController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/SmasherController.h"
#include "game/common/Tags.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/services/ParticleManager.h"
#include "game/services/SoundManager.h"

namespace game {

ENG_REGISTER_COMPONENT(EnemyController);
namespace {
const bool kRestartCallChecked = eng::CalledByName<EnemyController>({called_by_name::kStartMovement});
}  // namespace

// currentHealth can be set from content, but OnObjectSpawn overwrites it with health, so health is
// the field to tune.
void EnemyController::Reflect(eng::TypeBuilder<EnemyController>& t) {
  t.Field("ownCollider", &EnemyController::ownCollider)
      .Field("animator", &EnemyController::animator)
      .Field("rb", &EnemyController::rb)
      .Field("maxSpeed", &EnemyController::maxSpeed)
      .Field("layerSpeeds", &EnemyController::layerSpeeds)
      .Field("layerDistances", &EnemyController::layerDistances)
      .Field("horizotnalMovementDist", &EnemyController::horizotnalMovementDist)
      .Field("health", &EnemyController::health)
      .Field("currentHealth", &EnemyController::currentHealth)
      .Field("rewardMoney", &EnemyController::rewardMoney)
      .Field("splashImages", &EnemyController::splashImages)
      .Field("visualTransform", &EnemyController::visualTransform)
      .Method("StartMovement", &EnemyController::StartMovement)
      .Method("StopMovement", &EnemyController::StopMovement)
      .Method("Die", &EnemyController::Die)
      .Method("OpenKinematic", &EnemyController::OpenKinematic)
      .Method("CloseKinematic", &EnemyController::CloseKinematic)
      .Method("OnSmashed", &EnemyController::OnSmashed);
}

namespace {
constexpr float kBumpPause = 0.06f;
constexpr float kSpawnGrowDuration = 0.5f;
constexpr float kFlattenDuration = 0.25f;
constexpr float kFlatHeight = 0.1f;
constexpr float kDeathToInactive = 1.0f;
constexpr float kJumpHeight = 5;
constexpr float kGroundY = 0;  // the track's surface
constexpr float kJumpDuration = 1.5f;
const eng::Vec3 kDeathEffectEuler{-90, 0, 0};

// One line for the whole crowd, not one per copy: kept by the runtime, so a fresh one tells again.
struct LayerMismatchReported : eng::RuntimePart {
  bool reported = false;
};
}  // namespace

void EnemyController::OnCreated() {
  // Each spawn clears and refills speeds with one entry per layer; clear keeps the capacity, so
  // the refill needs no new allocation.
  speeds.reserve(layerSpeeds.size());
  if (layerDistances.size() > layerSpeeds.size()) {
    bool& reported = world().runtime().Get<LayerMismatchReported>().reported;
    if (!reported)
      eng::Logf(eng::LogLevel::Error, "error: %s: %zu layerDistances but only %zu layerSpeeds; distances without a speed are ignored",
                gameObject().path().c_str(), layerDistances.size(), layerSpeeds.size());
    reported = true;
  }
}

void EnemyController::OnObjectSpawn() {
  // A copy is reused while tweens of its previous life (a death jump cut short by a reset,
  // say) may still run; they must not reach the new life.
  eng::KillTweensOf(transform(), false);
  if (visualTransform) eng::KillTweensOf(*visualTransform, false);
  CancelInvoke(called_by_name::kStartMovement);
  // Outdates completions captured in earlier lives, including LieDead's timer, which runs on the
  // game object rather than on either transform handled above.
  ++life_;

  dead = false;
  speeds.clear();
  // One draw per band holds for the whole life, so enemies differ in pace but do not jitter from
  // step to step.
  for (const eng::Vec2& range : layerSpeeds) speeds.push_back(world().random().Range(range.x, range.y));
  StartMovement();
  currentHealth = health;

  eng::Vec3 pos = transform().position();
  pos.y = kGroundY;
  transform().SetPosition(pos);
  if (visualTransform) {
    visualTransform->SetLocalPosition({0, 0, 0});
    visualTransform->SetLocalScale({1, 1, 1});
  }
  // OnSmashed flattens this transform and LieDead the visual one, so both need their full scale
  // back, this one before the growth tween starts.
  transform().SetLocalScale({1, 1, 1});
  eng::DoScaleFrom(transform(), {0, 0, 0}, kSpawnGrowDuration).SetEase(eng::Easing::OutBack);

  OpenKinematic();
  if (animator) animator->speed = 1;
  for (eng::GameObject* splash : splashImages)
    if (splash) splash->SetActive(false);
  if (ownCollider) ownCollider->SetEnabled(true);
}

float EnemyController::SpeedAtDistance(float d) const {
  // A distance with no drawn speed beside it takes no part: the bands are the first
  // min(distances, speeds) entries.
  const size_t usable = layerDistances.size() < speeds.size() ? layerDistances.size() : speeds.size();
  // Searches from the last band back and takes the first whose distance reaches d, so the list
  // should run from far to near. With distances {30, 20, 10}, d = 15 skips 10 and takes the speed
  // beside 20; d = 35 fits none and gets maxSpeed.
  for (size_t i = usable; i-- > 0;)
    if (layerDistances[i] >= d) return speeds[i];
  return maxSpeed;
}

void EnemyController::OnFixedStep() {
  if (dead || stop) return;
  PlayerMovementController* player = PlayerMovementController::Instance;
  if (!player) return;

  const eng::Vec3 target = player->transform().position();
  const eng::Vec3 pos = transform().position();
  const float d = eng::Distance(target, pos);
  const float speed = SpeedAtDistance(d);
  const float step = world().time().fixedDeltaTime;
  const bool close = d < horizotnalMovementDist;
  // tx is a share of the remaining sideways gap, while tz below is a plain distance. At speed 6
  // and a 0.02 s step, tx is 0.012, so a gap of 2 closes by 0.024, and tz is 0.12, or 0.06 while
  // finishing. The clamps keep x from overshooting and limit z to one unit a step.
  const float tx = eng::Clamp01((close ? speed / 10 : 0) * step);
  const float phase = GameManager::CompareGamePhase(GameManager::GamePhase::Finishing) ? 0.5f : 1.0f;
  const float tz = eng::Clamp01(speed * phase * step);

  eng::Vec3 next = pos;
  next.x = pos.x + (target.x - pos.x) * tx;
  // Level with or past the player there is no forward move, but sideways homing goes on.
  if (target.z > pos.z) next.z = pos.z + tz;
  transform().SetPosition(next);
  if (close) transform().LookAt({target.x, next.y, target.z});
}

void EnemyController::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject& o = other.gameObject();
  if (o.CompareTag(tags::kSmasher)) {
    eng::Transform* root = o.transform().parent();
    SmasherController* smasher = root ? root->gameObject().GetComponent<SmasherController>() : nullptr;
    if (!smasher) {
      eng::Logf(eng::LogLevel::Error, "error: %s: a \"Smasher\" collider whose parent has no SmasherController", o.path().c_str());
      return;
    }
    if (smasher->OnHitEnemy()) {
      Die();
      if (SoundManager* sound = Required(SoundManager::Instance, "SoundManager")) sound->Play(sound_tags::kOnEnemyDied);
    }
    return;
  }
  if (o.CompareTag(tags::kPlayer)) {
    eng::Log("Testing");
    StopMovement();
    GameManager::PlayerFailed();
    return;
  }
  if (GameManager::CompareGamePhase(GameManager::GamePhase::Failed)) return;
  // stop is set directly, not through StopMovement, so the animator's isMoving stays as it was
  // during the short wait.
  if (o.CompareTag(tags::kEnemy) && o.transform().position().z >= transform().position().z) {
    // Only the one behind waits; a second bump within the pause starts it again.
    stop = true;
    CancelInvoke(called_by_name::kStartMovement);
    Invoke(called_by_name::kStartMovement, kBumpPause);
  }
}

void EnemyController::StartMovement() {
  // In the Failed phase nothing starts again, not even a restart left pending by a bump. dead
  // needs no check here, because OnFixedStep tests it separately.
  if (GameManager::CompareGamePhase(GameManager::GamePhase::Failed)) return;
  stop = false;
  if (animator) animator->SetBool("isMoving", true);
}

void EnemyController::StopMovement() {
  stop = true;
  if (animator) animator->SetBool("isMoving", false);
}

void EnemyController::Die() {
  if (dead) return;
  // Set before the calls below, so a further Die in the same life returns at once and the reward
  // is paid once.
  dead = true;
  if (animator) animator->speed = 0;
  const eng::Vec3 pos = transform().position();
  if (ParticleManager* fx = Required(ParticleManager::Instance, "ParticleManager"))
    fx->Play(particle_tags::kOnEnemyDied, pos, kDeathEffectEuler);
  if (EnemySpawnerController* spawner = Required(EnemySpawnerController::Instance, "EnemySpawnerController"))
    spawner->OnEnemyDied(this);
  if (MoneyManager* money = Required(MoneyManager::Instance, "MoneyManager")) money->EarnMoney(rewardMoney, pos);
  if (ownCollider) ownCollider->SetEnabled(false);

  // Killed in the air (a launch pad's throw): the throw stops there and the body drops to the
  // track under it, pulled as the throw's own arc pulls, to flatten and leave its splash on the
  // ground, not in the air.
  jump_.Kill();
  if (pos.y > kGroundY + 0.01f) {
    // The throw drops kJumpHeight in half of kJumpDuration, and fall time grows with the square
    // root of height: 5 units take 0.75 s, 1.25 units take 0.375 s.
    const float fall = 0.5f * kJumpDuration * std::sqrt((pos.y - kGroundY) / kJumpHeight);
    const uint32_t life = life_;
    eng::DoMoveY(transform(), kGroundY, fall).SetEase(eng::Easing::InQuad).OnComplete([this, life] {
      if (life_ == life) LieDead();
    });
    return;
  }
  LieDead();
}

void EnemyController::LieDead() {
  if (visualTransform) {
    const eng::Vec3 s = visualTransform->localScale();
    // Half the lost height is added to each side: a scale of 1 gives a = 0.45 and ends at 1.45,
    // 0.1, 1.45.
    const float a = (s.y - kFlatHeight) * 0.5f;
    eng::DoScale(*visualTransform, {s.x + a, kFlatHeight, s.z + a}, kFlattenDuration).SetEase(eng::Easing::Linear);
    eng::DoMoveY(*visualTransform, -kFlatHeight, kFlattenDuration).SetEase(eng::Easing::Linear);
  }
  for (eng::GameObject* splash : splashImages)
    if (splash) splash->SetActive(true);

  // The timer belongs to this object: if the object is destroyed first, it never fires.
  const uint32_t life = life_;
  // The value stays at 0 throughout; the tween serves only as a timer.
  eng::DoFloat(gameObject(), 0.0f, 0.0f, kDeathToInactive, [](float) {}).OnComplete([this, life] {
    if (life_ == life) gameObject().SetActive(false);  // free for the pool again
  });
}

void EnemyController::JumpToDie(eng::Vec3 jumpPos) {
  // Holds the chase off, or OnFixedStep would write the position against the jump.
  stop = true;
  const uint32_t life = life_;
  jump_ = eng::DoJump(transform(), jumpPos, kJumpHeight, 1, kJumpDuration).OnComplete([this, life] {
    if (life_ == life) Die();
  });
}

void EnemyController::TakeDamage(float damage) {
  // Health of exactly 0 kills. Damage to a dead enemy still lowers the number, but Die returns at
  // once.
  currentHealth = currentHealth - damage;
  if (currentHealth <= 0) Die();
}

void EnemyController::OpenKinematic() {
  if (rb) rb->isKinematic = true;
}

void EnemyController::CloseKinematic() {
  if (rb) rb->isKinematic = false;
}

// Flattens the whole object, not just the visual, and turns its collider off; dead, the reward and
// the spawner's count are left to Die.
void EnemyController::OnSmashed() {
  eng::Log("Smashed");
  if (ownCollider) ownCollider->SetEnabled(false);
  const eng::Vec3 s = transform().localScale();
  const float a = (s.y - kFlatHeight) * 0.5f;
  eng::DoScale(transform(), {s.x + a, kFlatHeight, s.z + a}, kFlattenDuration).SetEase(eng::Easing::Linear);
  eng::DoMoveY(transform(), transform().position().y - a, kFlattenDuration).SetEase(eng::Easing::Linear);
}

}  // namespace game
