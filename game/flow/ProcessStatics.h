#pragma once

namespace game {

// The game's state that outlives a scene, back to its start values: every manager's
// Instance, the game phase and type, the publisher switch, the sound throttle, the save
// switches and extensions, the "missing in the scene" lines already given, and the save
// store's open folder (flushed and let go; the next save opens the data folder of the day).
// Tests call it before each test, with eng::ResetProcessState.
void ResetProcessStatics();

}  // namespace game
