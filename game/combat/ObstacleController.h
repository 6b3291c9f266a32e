#pragma once
#include "engine/core/Component.h"

namespace eng {
class Transform;
}

namespace game {

// Kills every enemy that runs into it, at once or after throwing it to `jumpPos`.
class ObstacleController : public eng::Component {
  ENG_REFLECT(ObstacleController);

 public:
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  bool jumpToDie = false;
  eng::Transform* jumpPos = nullptr;
};

}  // namespace game
