/*
 * Keeps a chase crowd at a target size. The target is drawn from the current stage's range, and a
 * routine spawns towards it one enemy at a time from the pool, listing each in spawnedEnemies.
 * Deaths come back through OnEnemyDied, which tops the list up again while the game runs or, in
 * the finishing phase, ends the level once the list is empty. The target is 0 until OnFirstRun
 * draws it, so StartSpawning before that spawns nobody.
 */
#include "game/combat/EnemySpawnerController.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/combat/EnemyController.h"
#include "game/common/Rounding.h"
#include "game/common/Tags.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/services/ObjectPooler.h"

namespace game {

ENG_REGISTER_COMPONENT(EnemySpawnerController);

void EnemySpawnerController::Reflect(eng::TypeBuilder<EnemySpawnerController>& t) {
  t.Field("spawnArea", &EnemySpawnerController::spawnArea)
      .Field("enemyCountsInChase", &EnemySpawnerController::enemyCountsInChase)
      .Field("enemySpawnDelays", &EnemySpawnerController::enemySpawnDelays)
      .Field("currentIndex", &EnemySpawnerController::currentIndex)
      .Method("StartSpawning", &EnemySpawnerController::StartSpawning)
      .Method("StopSpawning", &EnemySpawnerController::StopSpawning)
      .Method("StopAllEnemies", &EnemySpawnerController::StopAllEnemies)
      .Method("ResetSpawner", &EnemySpawnerController::ResetSpawner)
      .Method("NextIndex_Enemy", &EnemySpawnerController::NextIndex_Enemy)
      .Method("DespawnAllEnemies", &EnemySpawnerController::DespawnAllEnemies);
}

namespace {

PlayerMovementController* Player() {
  return Required(PlayerMovementController::Instance, "PlayerMovementController");
}

// A count drawn from a range: uniform float over both ends, then half to even.
int32_t DrawCount(eng::World& world, eng::Vec2 range) {
  // The two end counts come up about half as often as the inner ones: for {5, 8}, 5 takes the
  // draws from 5 to 5.5, while 6 takes those from 5.5 to 6.5.
  return RoundToInt(world.random().Range(range.x, range.y));
}

}  // namespace

void EnemySpawnerController::OnCreated() {
  Instance = this;
  // Room for the largest crowd the level asks for, twice over for crowd raisers, made with the
  // level so that a growing crowd does not allocate in play.
  float most = 32;
  for (const eng::Vec2& range : enemyCountsInChase) most = std::max(most, range.y);
  spawnedEnemies.reserve(size_t(std::min(most, 4096.0f)) * 2);
}

void EnemySpawnerController::OnFirstRun() {
  if (PlayerMovementController* p = Player()) distZ = p->transform().position().z - transform().position().z;
  SetEnemyCountInChase();
}

void EnemySpawnerController::OnFrame() {
  PlayerMovementController* p = Player();
  if (!p) return;
  eng::Vec3 pos = transform().position();
  // distZ is player z minus spawner z at the first run: a player at 10 and a spawner at 4 give 6,
  // so a player at 25 puts the spawner at 19.
  pos.z = p->transform().position().z - distZ;
  transform().SetPosition(pos);
}

void EnemySpawnerController::OnDestroyed() {
  StopSpawning();
  DeactivateListed();
  spawnedEnemies.clear();
  if (Instance == this) Instance = nullptr;
}

void EnemySpawnerController::SetEnemyCountInChase() {
  if (currentIndex < 0 || size_t(currentIndex) >= enemyCountsInChase.size()) {
    eng::Logf(eng::LogLevel::Error, "error: EnemySpawnerController: stage %d has no entry in enemyCountsInChase", currentIndex);
    return;
  }
  currentEnemyCountInChase = DrawCount(world(), enemyCountsInChase[size_t(currentIndex)]);
}

void EnemySpawnerController::NextIndex_Enemy() {
  currentIndex = currentIndex + 1;
  // Past the last stage the index stays there and its range is drawn again: with five entries, 4
  // becomes 5 and then 4. An empty table gives -1, which SetEnemyCountInChase rejects, keeping the
  // old count.
  if (size_t(currentIndex) >= enemyCountsInChase.size()) currentIndex = int32_t(enemyCountsInChase.size()) - 1;
  SetEnemyCountInChase();
}

void EnemySpawnerController::StartSpawning() { spawning = StartRoutine(Spawning(currentEnemyCountInChase)); }

void EnemySpawnerController::StopSpawning() {
  if (!spawning.IsNone()) StopRoutine(spawning);
}

// The count is the shortfall, not the target. The old routine is cancelled first, because its
// remaining spawns are already part of the shortfall and both together would overfill the crowd.
// With zero or less this only cancels.
void EnemySpawnerController::RestartSpawning(int32_t count) {
  StopSpawning();
  spawning = StartRoutine(Spawning(count));
}

eng::Routine EnemySpawnerController::Spawning(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    Spawn();
    // Waits fall only between spawns, so a count of 3 has two waits and a single replacement has
    // none.
    if (i != count - 1) {
      // The stage is read at the moment of the wait: a stage change takes effect at once.
      float delay = 0;
      if (currentIndex >= 0 && size_t(currentIndex) < enemySpawnDelays.size())
        delay = enemySpawnDelays[size_t(currentIndex)];
      else
        eng::Logf(eng::LogLevel::Error, "error: EnemySpawnerController: stage %d has no entry in enemySpawnDelays", currentIndex);
      co_await eng::WaitSeconds(delay);
    }
  }
}

void EnemySpawnerController::Spawn() {
  ObjectPooler* pooler = Required(ObjectPooler::Instance, "ObjectPooler");
  if (!pooler) return;
  if (!spawnArea) {
    if (!reportedNoArea_) eng::Logf(eng::LogLevel::Error, "error: %s: no spawnArea; no enemies are spawned", gameObject().path().c_str());
    reportedNoArea_ = true;
    return;
  }
  eng::Vec3 point = GameManager::RandomPointInBounds(spawnArea->bounds(), true);
  eng::GameObject* object = pooler->SpawnFromPool(pool_tags::kEnemy, point, eng::Quat::Identity());
  if (!object) return;
  EnemyController* enemy = object->GetComponent<EnemyController>();
  if (!enemy) {
    eng::Log(eng::LogLevel::Error, "error: EnemySpawnerController: the \"Enemy\" pool handed out an object without EnemyController");
    return;
  }
  spawnedEnemies.push_back(enemy);
  // After StopAllEnemies a newcomer is halted on arrival only if another enemy is already listed;
  // a lone one is not halted here.
  if (spawnedEnemies.size() >= 2 && stopped) enemy->StopMovement();
}

void EnemySpawnerController::OnEnemyDied(EnemyController* enemy) {
  // Erased before counting, so the dead enemy shows in the shortfall: a target of 10 with 10
  // listed leaves 9 and restarts with 1. An enemy that is not listed removes nothing, yet the
  // phase checks still run.
  auto it = std::find(spawnedEnemies.begin(), spawnedEnemies.end(), enemy);
  if (it != spawnedEnemies.end()) spawnedEnemies.erase(it);

  const int32_t listed = int32_t(spawnedEnemies.size());
  if (GameManager::CompareGamePhase(GameManager::GamePhase::Running)) {
    if (listed < currentEnemyCountInChase) RestartSpawning(currentEnemyCountInChase - listed);
  } else if (GameManager::CompareGamePhase(GameManager::GamePhase::Finishing)) {
    if (spawnedEnemies.empty()) GameManager::PlayerFinished();
  }
}

// Lowering the count removes nobody: with 12 listed and a count of 8 the shortfall is -4, pending
// spawns are cancelled, and deaths go unreplaced until fewer than 8 are listed.
void EnemySpawnerController::ChangeEnemyCount(int32_t count) {
  currentEnemyCountInChase = count;
  RestartSpawning(count - int32_t(spawnedEnemies.size()));
}

void EnemySpawnerController::StopAllEnemies() {
  for (const eng::Ref<EnemyController>& e : spawnedEnemies)
    if (EnemyController* enemy = e.get()) enemy->StopMovement();
  stopped = true;
}

void EnemySpawnerController::DeactivateListed() {
  for (const eng::Ref<EnemyController>& e : spawnedEnemies)
    if (EnemyController* enemy = e.get()) enemy->gameObject().SetActive(false);
}

// The list and any running spawn routine stay as they are; ResetSpawner deals with those too.
void EnemySpawnerController::DespawnAllEnemies() { DeactivateListed(); }

std::vector<EnemyController*> EnemySpawnerController::GetEnemies() const {
  std::vector<EnemyController*> out;
  out.reserve(spawnedEnemies.size());
  for (const eng::Ref<EnemyController>& e : spawnedEnemies)
    if (EnemyController* enemy = e.get()) out.push_back(enemy);
  return out;
}

float EnemySpawnerController::NearestLiveEnemyDistance(eng::Vec3 point) const {
  float nearest = 1e30f;
  for (const eng::Ref<EnemyController>& e : spawnedEnemies) {
    const EnemyController* enemy = e.get();
    if (!enemy || enemy->IsDead()) continue;
    const eng::Vec3 d = enemy->transform().position() - point;
    nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  }
  return nearest;
}

// The routine stops first so that no late spawn joins the emptied list, and the list is cleared
// only after DeactivateListed has walked it. The target count is not redrawn: it keeps its value
// until SetEnemyCountInChase or ChangeEnemyCount runs.
void EnemySpawnerController::ResetSpawner() {
  StopSpawning();
  DeactivateListed();
  spawnedEnemies.clear();
  currentIndex = 0;
  stopped = false;
}

}  // namespace game
