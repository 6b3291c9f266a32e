#pragma once
#include "engine/core/Component.h"

namespace eng {
class TweenAnimation;
}

namespace game {

// A pad on the track: when the player runs over it, it starts its animation (an obstacle
// swinging into the crowd's path, say) and goes away.
class ObstacleButtonController : public eng::Component {
  ENG_REFLECT(ObstacleButtonController);

 public:
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::TweenAnimation* tweenAnim = nullptr;
};

}  // namespace game
