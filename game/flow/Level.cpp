/*
 * Registers Level as a component with no fields to reflect.
 */
#include "game/flow/Level.h"

#include "engine/content/Reflect.h"

namespace game {
ENG_REGISTER_COMPONENT(Level);
void Level::Reflect(eng::TypeBuilder<Level>&) {}
}  // namespace game
