/*
 * Registers the particle look and lists its spin speed and its shapes in enum order.
 */
#include "engine/visual/ParticleLook.h"

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(ParticleLook);

void ParticleLook::Reflect(TypeBuilder<ParticleLook>& t) {
  t.Enum("shape", &ParticleLook::shape, {"Cube", "Flake"}).Field("spinSpeed", &ParticleLook::spinSpeed);
}

}  // namespace eng
