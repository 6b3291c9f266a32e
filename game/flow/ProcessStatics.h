#pragma once

namespace game {

// The game's statics, back to their start values: every manager's Instance, the game phase
// and type, the publisher switch, the sound throttle, the save switches and extensions. They
// keep the shape the game's code is written against (static members rather than parts of the
// runtime), so this is their one reset; tests call it before and after each test. The save
// store and the "missing in the scene" memory belong to the runtime and go with it.
void ResetProcessStatics();

}  // namespace game
