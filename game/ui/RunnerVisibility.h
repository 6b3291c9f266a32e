#pragma once
#include <string>
#include <vector>

namespace eng {
class GameObject;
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

// What hides the runner and how much: each object with a mesh over it, the fraction of the
// runner's outline it hides (overlaps counted for each) and how opaque its mesh is drawn (a
// fade on its way back to solid shows under 1), most first.
struct RunnerCover {
  const eng::GameObject* object = nullptr;
  float share = 0;
  float opacity = 1;
};
float RunnerVisibleFraction(eng::World& world, std::vector<RunnerCover>& covers);

}  // namespace game
