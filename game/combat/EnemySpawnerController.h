#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec.h"

namespace eng {
class Collider;
}

namespace game {

class EnemyController;

// Keeps the crowd chasing the player: follows the player at a fixed distance, spawns the
// drawn count one by one, replaces every death while the run lasts, and completes the level
// when the last listed enemy dies after the finish line.
class EnemySpawnerController : public eng::Component {
  ENG_REFLECT(EnemySpawnerController);

 public:
  static inline EnemySpawnerController* Instance = nullptr;

  void StartSpawning();
  void StopSpawning();
  void OnEnemyDied(EnemyController* enemy);
  void StopAllEnemies();
  void ResetSpawner();
  void ChangeEnemyCount(int32_t count);
  void SetEnemyCountInChase();
  void NextIndex_Enemy();
  void DespawnAllEnemies();
  std::vector<EnemyController*> GetEnemies() const;

  int32_t GetCurrentEnemyCountInChase() const { return currentEnemyCountInChase; }
  int32_t GetCurrentIndex() const { return currentIndex; }
  float GetDistZ() const { return distZ; }
  bool IsStopped() const { return stopped; }
  size_t EnemyCount() const { return spawnedEnemies.size(); }
  // How near the nearest live listed enemy is to `point` (a large number when none is).
  float NearestLiveEnemyDistance(eng::Vec3 point) const;

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Spawn();
  eng::Routine Spawning(int32_t count);
  void RestartSpawning(int32_t count);
  void DeactivateListed();

  eng::Collider* spawnArea = nullptr;
  float distZ = 0;
  // The pool owns them, so at teardown some may already be gone.
  std::vector<eng::Ref<EnemyController>> spawnedEnemies;
  eng::RoutineHandle spawning;
  std::vector<eng::Vec2> enemyCountsInChase{{5, 8}, {8, 10}, {10, 15}, {15, 20}, {20, 30}};
  std::vector<float> enemySpawnDelays{0.75f, 0.65f, 0.5f, 0.35f, 0.25f};
  int32_t currentEnemyCountInChase = 0;
  int32_t currentIndex = 0;
  bool stopped = false;
  bool reportedNoArea_ = false;
};

}  // namespace game
