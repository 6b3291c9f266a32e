#pragma once

namespace peers {

// Prints our broad phase's time per step over Box2D's dynamic tree's on `count` moving boxes.
void CompareBroadPhase(int count);

}  // namespace peers
