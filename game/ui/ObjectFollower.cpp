#include "game/ui/ObjectFollower.h"

#include "engine/content/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

ENG_REGISTER_COMPONENT(ObjectFollower);

void ObjectFollower::Reflect(eng::TypeBuilder<ObjectFollower>& t) {
  t.Field("objectToFollow", &ObjectFollower::objectToFollow);
}

void ObjectFollower::OnCreated() {
  if (!objectToFollow) return;
  offset = objectToFollow->position() - transform().position();
  startingScaleY = objectToFollow->localScale().y;
}

void ObjectFollower::OnFrame() {
  if (!objectToFollow) return;
  const float k = objectToFollow->localScale().y;
  const eng::Vec3 stretched = offset * k;
  transform().SetPosition(objectToFollow->position() - stretched / startingScaleY);
}

}  // namespace game
