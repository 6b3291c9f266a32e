#pragma once
#include <climits>
#include <cmath>

namespace game {

// Rounds to the nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4),
// so repeated roundings do not drift upwards. NaN gives 0 and values beyond int's range
// saturate, because a float-to-int cast of those would be undefined.
inline int RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  const double v = value;  // exact: every float is a double
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  const double lower = std::floor(v);
  const double fraction = v - lower;
  double result = lower;
  if (fraction > 0.5) {
    result = lower + 1.0;
  } else if (fraction == 0.5) {
    result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
  }
  return static_cast<int>(result);
}

}  // namespace game
