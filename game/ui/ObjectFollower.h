#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace game {

// Keeps its object at the starting offset from a target, stretched with the target's height.
class ObjectFollower : public eng::Component {
  ENG_REFLECT(ObjectFollower);

 public:
  void OnCreated() override;
  void OnFrame() override;

 private:
  eng::Transform* objectToFollow = nullptr;
  eng::Vec3 offset{};
  float startingScaleY = 0.5f;
};

}  // namespace game
