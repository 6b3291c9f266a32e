#pragma once
#include <cstdint>

#include "engine/math/Quat.h"

namespace eng {

// One seedable generator (xoshiro128**): the same seed gives the same draws on every build.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  float Next01();                    // [0, 1] both ends inclusive
  float Range(float min, float max); // uniform, both ends inclusive
  int Range(int min, int max);       // [min, max); returns min when max <= min
  Vec3 InsideUnitSphere();
  Quat Rotation();                   // uniformly random rotation

 private:
  uint32_t s_[4];
};

}  // namespace eng
