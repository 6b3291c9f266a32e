/*
 * Checks that equal seeds give equal sequences and that ranges, sphere points and rotations stay
 * within their bounds.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using eng::Random;

TEST(Random, SameSeedSameDrawsAndRangesHoldTheirEnds) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
  Random r(7);
  bool sawMin = false;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 4) << "integer ranges exclude max";
    sawMin |= v == 1;
    float f = r.Range(5.75f, 6.5f);
    ASSERT_GE(f, 5.75f);
    ASSERT_LE(f, 6.5f);
  }
  // Three values over 20000 draws: missing the lowest by chance is practically impossible.
  EXPECT_TRUE(sawMin);
  // An empty range gives back its bound.
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
  for (int i = 0; i < 100; ++i) {
    eng::Vec3 p = r.InsideUnitSphere();
    ASSERT_LE(eng::Dot(p, p), 1.0f);
    eng::Quat q = r.Rotation();
    ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4);
  }
}
