// The game's part of the headless state file.
#include "app/common/GameApp.h"

namespace app {

void FillGameState(eng::World& world, nlohmann::json& state) {
  state["objects"] = world.componentCount();
}

}  // namespace app
