#include "game/common/KiloFormat.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/NumberFormat.h"

namespace {

struct Case {
  float num;
  const char* text;
};

TEST(KiloFormat, MatchesTheShortMoneyTexts) {
  const Case cases[] = {
      // The documented examples.
      {0, "0"}, {7.5f, "7.5"}, {9.995f, "10"}, {9.999f, "10"}, {10, "10"}, {12.5f, "13"},
      {950, "950"}, {999, "999"}, {999.4f, "999"}, {999.5f, "1000"}, {1000, "1K"},
      {1234, "1.2K"}, {1500, "1.5K"}, {1550, "1.6K"}, {999999, "1000K"}, {1000000, "1M"},
      {1234567, "1.23M"}, {2000000, "2M"}, {2500000, "2.5M"}, {-1500, "-1500"},
      // Below 10: two decimals at most, trailing zeros and the point dropped.
      {0.5f, "0.5"}, {0.25f, "0.25"}, {0.125f, "0.13"}, {1.10f, "1.1"}, {9.994f, "9.99"},
      {0.005f, "0.01"}, {0.0049f, "0"}, {9.99f, "9.99"}, {1e-30f, "0"},
      // Negatives: halves away from zero; a value that rounds to nothing has no sign.
      {-7.5f, "-7.5"}, {-0.005f, "-0.01"}, {-9.995f, "-10"}, {-0.004f, "0"}, {-0.0f, "0"},
      {-1e9f, "-1000000000"},
      // Whole numbers from 10.
      {10.49f, "10"}, {10.5f, "11"}, {11.5f, "12"}, {999.49f, "999"},
      // Thousands: one decimal.
      {1049, "1K"}, {1050, "1.1K"}, {1949, "1.9K"}, {1950, "2K"}, {999949, "999.9K"},
      {999950, "1000K"}, {999999.94f, "1000K"},
      // Millions: two decimals; the 7-digit step turns 1.00499999 back into 1.005.
      {1004999, "1M"}, {1005000, "1.01M"}, {1010000, "1.01M"}, {123456789.0f, "123.46M"},
      {1e12f, "1000000M"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::KiloFormat(c.num), c.text) << c.num;
}

TEST(KiloFormat, TheDevicesDecimalSeparator) {
  // Desktop and headless keep "."; the web build takes the browser's, a comma in many languages.
  struct Both {
    float num;
    const char* dot;
    const char* comma;
  };
  const Both cases[] = {
      {7.5f, "7.5", "7,5"},         {1500, "1.5K", "1,5K"}, {1234567, "1.23M", "1,23M"},
      {-7.5f, "-7.5", "-7,5"},      {0.125f, "0.13", "0,13"}, {999999, "1000K", "1000K"},
      {12.5f, "13", "13"},          {-1500, "-1500", "-1500"},
  };
  for (const Both& c : cases) EXPECT_EQ(game::KiloFormat(c.num), c.dot) << c.num;
  ASSERT_TRUE(eng::UseDecimalSeparator(",", "the test"));
  for (const Both& c : cases) EXPECT_EQ(game::KiloFormat(c.num), c.comma) << c.num;
  eng::UseDecimalSeparator(".", "the test");
}

TEST(KiloFormat, NonFiniteValues) {
  EXPECT_EQ(game::KiloFormat(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(game::KiloFormat(std::numeric_limits<float>::infinity()), "InfinityM");
  EXPECT_EQ(game::KiloFormat(-std::numeric_limits<float>::infinity()), "-Infinity");
  // The largest float keeps 7 significant digits and pads the rest with zeros.
  EXPECT_EQ(game::KiloFormat(std::numeric_limits<float>::max()),
            "340282300000000000000000000000000M");
}

}  // namespace
