#pragma once
#include <string>

namespace eng {
class World;
}

namespace game {

// How much of the runner the player can see: the fraction of the runner's outline on screen
// (the union of its body parts as the main camera projects them) that no nearer object hides.
// Worked out from the scene's geometry, the same in every build: rays from the camera through
// a grid over the runner's screen box, each against the parts' boxes. A see-through mesh (a
// gate's panel, a faded smasher) hides nothing; flat ground hides nothing.
// 1 when there is no camera or runner to judge.
// `hiddenMostBy`, when given, receives the path of the object that hides the most of it.
float RunnerVisibleFraction(eng::World& world, std::string* hiddenMostBy = nullptr);

}  // namespace game
