/*
 * Expands one 64-bit seed into four words of state, which every draw then advances through
 * NextU32. The float, integer, vector and rotation draws are all built on it, so the order and
 * number of calls decide what later calls return.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace eng {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
  // An all-zero state would stay zero for good, since the step only shifts, rotates and xors.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below; the order of these steps fixes the sequence.
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
float Random::Next01() { return float(NextU32() >> 8) / float((1u << 24) - 1); }

float Random::Range(float min, float max) {
  float r = min + (max - min) * Next01();
  // Rounding can step a hair outside; keep the promise of the closed range.
  if (min <= max) return r < min ? min : (r > max ? max : r);
  return r;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow int. Range(3, 7) has span 4, so a draw of 10
  // gives 3 + 2 = 5.
  uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  return int(int64_t(min) + int64_t(NextU32() % span));
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    // Points in the cube's corners are redrawn, so the number of draws used varies.
    if (Dot(p, p) <= 1.0f) return p;
  }
}

Quat Random::Rotation() {
  // Shoemake's uniform quaternion.
  float u1 = Next01(), u2 = Next01() * 6.2831853f, u3 = Next01() * 6.2831853f;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

}  // namespace eng
