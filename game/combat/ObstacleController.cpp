#include "game/combat/ObstacleController.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/EnemyController.h"
#include "game/common/Tags.h"
#include "game/ui/FadeOverRunner.h"

namespace game {

ENG_REGISTER_COMPONENT(ObstacleController);

void ObstacleController::Reflect(eng::TypeBuilder<ObstacleController>& t) {
  t.Field("jumpToDie", &ObstacleController::jumpToDie).Field("jumpPos", &ObstacleController::jumpPos);
}

// Without it a block the runner runs through hides all but its head.
void ObstacleController::OnCreated() { FadeOverRunner::AddOverAllMeshes(gameObject()); }

void ObstacleController::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kEnemy)) return;
  EnemyController* enemy = other.gameObject().GetComponent<EnemyController>();
  if (!enemy) {
    eng::Logf(eng::LogLevel::Error, "error: %s: a collider tagged \"Enemy\" has no EnemyController", other.gameObject().path().c_str());
    return;
  }
  if (!jumpToDie) {
    enemy->Die();
  } else if (jumpPos) {
    enemy->JumpToDie(jumpPos->position());
  } else {
    // Without a landing point the throw cannot happen; the obstacle still kills.
    eng::Logf(eng::LogLevel::Error, "error: %s: jumpToDie is set but jumpPos is not", gameObject().path().c_str());
    enemy->Die();
  }
}

}  // namespace game
