#pragma once

namespace peers {

// Prints ours against Box2D's broad-phase pipeline on `count` boxes over `trackLength` units.
void CompareBroadPhase(int count, float trackLength, const char* density);

}  // namespace peers
