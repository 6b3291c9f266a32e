#pragma once
// The content of a held crowd: a copy of the shipped content where the only level is the level
// with the largest crowd, its crowd held at a given count and the runner out of its reach.
#include <string>

namespace bench {

struct HeldCrowdOptions {
  int crowd = 200;
  int power = 10;     // the starting power and width of a player who reached that level
  float width = 1.6f;
};

// Makes the copy in a temporary folder and returns it. In the copy:
//  - the level with the largest crowd is the only level; its spawner asks for `crowd` at
//    every stage with no delay between spawns (one a frame), its count changers are out;
//  - the enemies' speed nearest the runner is under the runner's own, so the crowd follows
//    the runner to the finish instead of catching it a few seconds in;
//  - the enemy pool and the tween records are sized for the crowd, as the shipped ones are
//    for the shipped levels.
std::string MakeHeldCrowdContent(const std::string& contentDir, const HeldCrowdOptions& o);

}  // namespace bench
