#pragma once
#include <string>
#include <vector>

#include "tools/levelcheck/SteeringPolicy.h"

namespace levelcheck {

// A gate as the player sees it on the track: what it does and the value text it shows.
struct ShownGate {
  std::string path;
  float z = 0;  // gates at one z are offered together: only one of them is taken
  GateInfo gate;
  std::string value;
};

// What the gates of one level promise against what they do (empty when they agree): a value
// shown with "+" that lowers its stat, or with "-" that raises it, for a player who reaches the
// gate with the stats `start` and any choice of the gates before it; and a stat whose gates show
// their values on more than one number scale (shown number / change, and the "%" after it or
// none); and a shown number with decimals.
std::vector<std::string> GateSignProblems(int level, std::vector<ShownGate> gates, const ShootingStats& start);

}  // namespace levelcheck
