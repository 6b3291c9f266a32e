/*
 * Registers the scene look and lists its fields for content. The member pointers name Look, the
 * plain struct SceneLook inherits, because the light, sky, fog and ground values are declared
 * there.
 */
#include "engine/visual/SceneLook.h"

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(SceneLook);

void SceneLook::Reflect(TypeBuilder<SceneLook>& t) {
  t.Field("lightDirection", &Look::lightDirection)
      .Field("lightColor", &Look::lightColor)
      .Field("ambientSky", &Look::ambientSky)
      .Field("ambientGround", &Look::ambientGround)
      .Field("skyTop", &Look::skyTop)
      .Field("skyHorizon", &Look::skyHorizon)
      .Field("fogColor", &Look::fogColor)
      .Field("fogStart", &Look::fogStart)
      .Field("fogEnd", &Look::fogEnd)
      .Field("groundHeight", &Look::groundHeight);
}

}  // namespace eng
