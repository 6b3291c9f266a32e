#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace game {

// Keeps its object at the starting offset from a target, stretched with the target's height.
// Once the target is gone (a level's object) it stays where it was.
class ObjectFollower : public eng::Component {
  ENG_REFLECT(ObjectFollower);

 public:
  void OnCreated() override;
  void OnFrame() override;

 private:
  eng::Ref<eng::Transform> objectToFollow;
  eng::Vec3 offset{};
  float startingScaleY = 0.5f;
};

}  // namespace game
