#pragma once
#include "engine/math/Vec.h"

namespace game {

// Clamps into a range held as (lower = x, upper = y). The lower bound is tested first, so an
// inverted range (x > y) gives x for values below x and y for everything else.
inline float ClampToRange(float value, eng::Vec2 range) {
  if (value < range.x) return range.x;
  if (value > range.y) return range.y;
  return value;
}

}  // namespace game
