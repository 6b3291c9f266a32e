#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace game {

// A trigger on the track: the first time the player passes it, it draws a new crowd size and
// has the spawner top the crowd up to it.
class EnemySpawnCountChanger : public eng::Component {
  ENG_REFLECT(EnemySpawnCountChanger);

 public:
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Vec2 enemyCount{40, 50};
};

}  // namespace game
