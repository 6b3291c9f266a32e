/*
 * Places its object each frame at the target's position less the starting offset, scaled by the
 * target's current Y scale over its starting one.
 */
#include "game/ui/ObjectFollower.h"

#include "engine/content/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

ENG_REGISTER_COMPONENT(ObjectFollower);

void ObjectFollower::Reflect(eng::TypeBuilder<ObjectFollower>& t) {
  t.Field("objectToFollow", &ObjectFollower::objectToFollow);
}

void ObjectFollower::OnCreated() {
  const eng::Transform* target = objectToFollow.get();
  if (!target) return;
  offset = target->position() - transform().position();
  startingScaleY = target->localScale().y;
}

void ObjectFollower::OnFrame() {
  const eng::Transform* target = objectToFollow.get();
  if (!target) return;
  const float k = target->localScale().y;
  const eng::Vec3 stretched = offset * k;
  // With a starting Y scale of 0.5 and a current one of 1, the offset doubles.
  transform().SetPosition(target->position() - stretched / startingScaleY);
}

}  // namespace game
