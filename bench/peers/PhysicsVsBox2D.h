#pragma once

namespace peers {

struct PhysicsComparison {
  int rounds = 15;  // interleaved rounds; the ratio is their median
  int steps = 100;  // steps of each side in a round
  int checkSteps = 120;  // steps of checking both sides' pairs before timing
};

// The game's physics frame against a Box2D v3 world doing the same job on `crowd` enemies
// (CrowdOnTrack.h). Prints `peer box2d-v3 <name> pairs=<n> ours/theirs=<ratio>`. False when
// the sides disagree on the overlapping pairs.
bool CompareWithBox2D(int crowd, const char* name, const PhysicsComparison& how);

}  // namespace peers
