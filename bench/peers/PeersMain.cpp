// Our engine's broad phase and tween update side by side with the libraries they stand in
// for, on the same work in the same run. Prints each figure with ours over theirs.
#include <initializer_list>

#include "BroadPhaseVsBox2D.h"
#include "TweensVsTweeny.h"

int main() {
  for (int boxes : {100, 300, 600}) peers::CompareBroadPhase(boxes);
  peers::CompareTweens(10000);
  return 0;
}
