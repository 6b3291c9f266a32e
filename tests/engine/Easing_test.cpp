/*
 * Checks the easing curves, which turn a progress into a value, and the names they go by. What has
 * to hold for every curve, such as the exact ends and the name round trip, is tested by looping
 * over the enum's values up to kEasingCount. The shapes are compared with a table of worked
 * values, and the EnumNames table is held to the same order as the enum.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using eng::Easing;

// Relies on the enumerators running from 0 without gaps, since the loops turn every index below
// kEasingCount into a curve.
Easing At(int i) { return static_cast<Easing>(i); }

TEST(Easing, EveryCurveIsExactlyZeroAndOneAtTheEnds) {
  for (int i = 0; i < eng::kEasingCount; ++i) {
    // Compared exactly, not nearly, so that whatever is eased starts and finishes on its end
    // values with no rounding left over.
    EXPECT_EQ(eng::Ease(At(i), 0.0f), 0.0f) << eng::EasingName(At(i));
    EXPECT_EQ(eng::Ease(At(i), 1.0f), 1.0f) << eng::EasingName(At(i));
  }
}

TEST(Easing, OutOfRangeProgressIsClamped) {
  for (Easing e : {Easing::InExpo, Easing::OutBack, Easing::InOutElastic}) {
    EXPECT_EQ(eng::Ease(e, -0.5f), 0.0f);
    EXPECT_EQ(eng::Ease(e, 2.0f), 1.0f);
    // NaN fails every ordered comparison, so a plain range check can let it through; here it has
    // to count as the start.
    EXPECT_EQ(eng::Ease(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

// Values worked out by hand from Penner's equations.
TEST(Easing, MidpointsAndQuarterPointsOfEachFamily) {
  struct Case {
    Easing e;
    float t;
    double want;
  };
  // At 0.5 an out curve is one minus its in curve, and at 0.25 most in-out curves are half the in
  // curve at 0.5: InQuad gives 0.25, so InOutQuad gives 0.125. InOutBack differs, as its overshoot
  // constant is 2.5949095 instead of 1.70158, which gives about -0.0997.
  const Case cases[] = {
      {Easing::Linear, 0.25f, 0.25},
      {Easing::InSine, 0.5f, 1.0 - std::sqrt(0.5)},
      {Easing::OutSine, 0.5f, std::sqrt(0.5)},
      {Easing::InOutSine, 0.25f, (1.0 - std::sqrt(0.5)) / 2.0},
      {Easing::InQuad, 0.5f, 0.25},
      {Easing::OutQuad, 0.5f, 0.75},
      {Easing::InOutQuad, 0.25f, 0.125},
      {Easing::InOutQuad, 0.75f, 0.875},
      {Easing::InCubic, 0.5f, 0.125},
      {Easing::OutCubic, 0.5f, 0.875},
      {Easing::InOutCubic, 0.25f, 0.0625},
      {Easing::InQuart, 0.5f, 0.0625},
      {Easing::OutQuart, 0.5f, 0.9375},
      {Easing::InOutQuart, 0.25f, 0.03125},
      {Easing::InQuint, 0.5f, 0.03125},
      {Easing::OutQuint, 0.5f, 0.96875},
      {Easing::InOutQuint, 0.25f, 0.015625},
      {Easing::InExpo, 0.5f, 0.03125},
      {Easing::OutExpo, 0.5f, 0.96875},
      {Easing::InOutExpo, 0.25f, 0.015625},
      {Easing::InCirc, 0.5f, 1.0 - std::sqrt(0.75)},
      {Easing::OutCirc, 0.5f, std::sqrt(0.75)},
      {Easing::InOutCirc, 0.25f, (1.0 - std::sqrt(0.75)) / 2.0},
      {Easing::InBack, 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},
      {Easing::OutBack, 0.5f, 1.0 - (2.70158 * 0.125 - 1.70158 * 0.25)},
      {Easing::InOutBack, 0.25f, 0.25 * (3.5949095 * 0.5 - 2.5949095) / 2.0},
      {Easing::InElastic, 0.5f, -0.015625},
      {Easing::OutElastic, 0.5f, 1.015625},
      {Easing::InBounce, 0.5f, 0.234375},
      {Easing::OutBounce, 0.5f, 0.765625},
      {Easing::OutBounce, 0.25f, 7.5625 * 0.0625},
      {Easing::InOutBounce, 0.25f, 0.234375 / 2.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(eng::Ease(c.e, c.t), c.want, 1e-6) << eng::EasingName(c.e) << " at " << c.t;
  }
  // Every in-out curve passes through the middle.
  for (int i = 0; i < eng::kEasingCount; ++i) {
    const std::string name = eng::EasingName(At(i));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("InOut", 0) == 0) {
      EXPECT_NEAR(eng::Ease(At(i), 0.5f), 0.5, 1e-6) << name;
    }
  }
}

TEST(Easing, OvershootingCurvesLeaveTheUnitRange) {
  // The progress is clamped but the result is not: InBack at 0.3 is 2.70158 * 0.027 - 1.70158 *
  // 0.09, about -0.08.
  EXPECT_LT(eng::Ease(Easing::InBack, 0.3f), 0.0f);
  EXPECT_GT(eng::Ease(Easing::OutBack, 0.7f), 1.0f);
  EXPECT_GT(eng::Ease(Easing::OutElastic, 0.1f), 1.0f);
}

TEST(Easing, NamesMapBothWays) {
  for (int i = 0; i < eng::kEasingCount; ++i) {
    Easing back = Easing::Linear;
    ASSERT_TRUE(eng::EasingFromName(eng::EasingName(At(i)), back)) << i;
    EXPECT_EQ(back, At(i));
  }
  Easing e = Easing::InBounce;
  EXPECT_TRUE(eng::EasingFromName("OutBack", e));
  EXPECT_EQ(e, Easing::OutBack);
  for (const char* bad : {"", "outback", "OutBack ", "Out", "InOutBounce2", "EaseOutQuad"}) {
    // Set again for each name, so the check below always starts from a known value.
    e = Easing::InBounce;
    EXPECT_FALSE(eng::EasingFromName(bad, e)) << bad;
    EXPECT_EQ(e, Easing::InBounce) << "a failed lookup leaves the value alone";
  }
  EXPECT_STREQ(eng::EasingName(eng::kDefaultEasing), "OutQuad");
}

}  // namespace

TEST(Easing, ContentNamesFollowTheEnumOrder) {
  for (int i = 0; i < eng::kEasingCount; ++i)
    EXPECT_STREQ(eng::EnumNames<eng::Easing>::names[i], eng::EasingName(static_cast<eng::Easing>(i)));
  // The loop reads only the first kEasingCount names, so a surplus one would show up here alone.
  EXPECT_EQ(std::size(eng::EnumNames<eng::Easing>::names), size_t(eng::kEasingCount));
}
