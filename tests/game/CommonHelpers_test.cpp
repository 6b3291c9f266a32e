/*
 * Checks the rounding and clamping helpers against tables of inputs and exact results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "game/common/RangeClamp.h"
#include "game/common/Rounding.h"

namespace {

// A tie goes to the even side, so 2.5 gives 2 and 3.5 gives 4. The 0.49999997 case rules out
// rounding by adding 0.5 and flooring: that float sum becomes 1, where 0 is right.
TEST(RoundToInt, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in;
    int out;
  };
  const Case cases[] = {
      {2.5f, 2},   {3.5f, 4},   {0.5f, 0},   {1.5f, 2},   {-0.5f, 0},   {-1.5f, -2},
      {-2.5f, -2}, {-3.5f, -4}, {2.4999998f, 2}, {2.5000002f, 3}, {-2.5000002f, -3},
      {0.0f, 0},   {-0.0f, 0},  {7.0f, 7},   {-7.0f, -7}, {0.49999997f, 0},
      {8388607.5f, 8388608},  // the largest float with a fraction
      {16777216.0f, 16777216},
  };
  for (const Case& c : cases) EXPECT_EQ(game::RoundToInt(c.in), c.out) << c.in;
}

// Casting such floats straight to int is undefined in C++, so these cases have to be settled
// before any cast.
TEST(RoundToInt, OutOfRangeSaturatesAndNaNGivesZero) {
  EXPECT_EQ(game::RoundToInt(3e9f), INT_MAX);
  EXPECT_EQ(game::RoundToInt(-3e9f), INT_MIN);
  EXPECT_EQ(game::RoundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(game::RoundToInt(-std::numeric_limits<float>::infinity()), INT_MIN);
  EXPECT_EQ(game::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The order matters only for inverted ranges: with the upper bound tested first, 3 in 5..1 would
// give 1 instead of 5.
TEST(ClampToRange, LowerBoundIsTestedFirst) {
  struct Case {
    float value;
    eng::Vec2 range;
    float out;
  };
  const Case cases[] = {
      {0.5f, {1, 3}, 1},  {1, {1, 3}, 1},   {2, {1, 3}, 2},
      {3, {1, 3}, 3},     {4, {1, 3}, 3},   {-5, {-2, -1}, -2},
      // Inverted range: below x gives x, anything else gives y.
      {3, {5, 1}, 5},     {7, {5, 1}, 1},   {5, {5, 1}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::ClampToRange(c.value, c.range), c.out)
        << c.value << " in " << c.range.x << ".." << c.range.y;
  }
}

}  // namespace
