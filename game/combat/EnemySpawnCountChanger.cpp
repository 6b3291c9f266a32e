/*
 * Draws a random crowd size when the player crosses and passes it to the spawner, then switches
 * itself off.
 */
#include "game/combat/EnemySpawnCountChanger.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/common/Rounding.h"
#include "game/common/Tags.h"
#include "game/economy/RequiredInstance.h"

namespace game {

ENG_REGISTER_COMPONENT(EnemySpawnCountChanger);

void EnemySpawnCountChanger::Reflect(eng::TypeBuilder<EnemySpawnCountChanger>& t) {
  t.Field("enemyCount", &EnemySpawnCountChanger::enemyCount);
}

void EnemySpawnCountChanger::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  // The size is drawn as a float and then rounded, so 43.7 asks for 44.
  if (EnemySpawnerController* spawner = Required(EnemySpawnerController::Instance, "EnemySpawnerController"))
    spawner->ChangeEnemyCount(RoundToInt(world().random().Range(enemyCount.x, enemyCount.y)));
  // Reached even when no spawner was found, so the trigger is spent either way.
  gameObject().SetActive(false);
}

}  // namespace game
