#pragma once
#include "engine/core/Component.h"

namespace eng {
class Transform;
}

namespace game {

// Kills every enemy that runs into it, at once or after throwing it to `jumpPos`. The runner
// runs through it unharmed, so while it stands over the runner on the screen it is see-through.
class ObstacleController : public eng::Component {
  ENG_REFLECT(ObstacleController);

 public:
  void OnCreated() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  bool jumpToDie = false;
  eng::Transform* jumpPos = nullptr;
};

}  // namespace game
