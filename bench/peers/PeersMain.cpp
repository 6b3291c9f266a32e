// Our engine's broad phase and tween update side by side with the libraries they stand in
// for, on the same work in the same run. Prints each figure with ours over theirs, and the
// machine's load average before and after (a busy machine moves both sides, not the ratio).
#include <initializer_list>

#include "BroadPhaseVsBox2D.h"
#include "LoadAverage.h"
#include "TweensVsTweeny.h"

int main() {
  bench::PrintLoadAverage("peers");
  peers::CompareBroadPhase(300, 60, "the game's density");
  peers::CompareBroadPhase(300, 20, "three times the game's density");
  peers::CompareTweens(512);    // the game's own tween pool
  peers::CompareTweens(10000);  // a large load
  bench::PrintLoadAverage("peers");
  return 0;
}
