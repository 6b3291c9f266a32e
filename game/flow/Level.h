#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks the root object of a level template; the level manager keeps the one in play.
class Level : public eng::Component {
  ENG_REFLECT(Level);
};

}  // namespace game
