#include "game/common/KiloFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/platform/NumberFormat.h"

namespace {

struct Case {
  float num;
  const char* text;
};

TEST(KiloFormat, MatchesTheShortMoneyTexts) {
  const Case cases[] = {
      // The documented examples.
      {0, "0"}, {7.5f, "7.5"}, {9.995f, "10"}, {9.999f, "10"}, {10, "10"}, {12.5f, "12.5"},
      {950, "950"}, {999, "999"}, {999.4f, "999"}, {999.5f, "1000"}, {1000, "1K"},
      {1234, "1.2K"}, {1500, "1.5K"}, {1550, "1.6K"}, {999999, "1000K"}, {1000000, "1M"},
      {1234567, "1.23M"}, {2000000, "2M"}, {2500000, "2.5M"}, {-1500, "-1500"},
      // Below 10: two decimals at most, trailing zeros and the point dropped.
      {0.5f, "0.5"}, {0.25f, "0.25"}, {0.125f, "0.13"}, {1.10f, "1.1"}, {9.994f, "9.99"},
      {0.005f, "0.01"}, {0.0049f, "0"}, {9.99f, "9.99"}, {1e-30f, "0"},
      // Negatives: halves away from zero; a value that rounds to nothing has no sign.
      {-7.5f, "-7.5"}, {-0.005f, "-0.01"}, {-9.995f, "-10"}, {-0.004f, "0"}, {-0.0f, "0"},
      {-1e9f, "-1000000000"},
      // One decimal from 10, whole numbers from 100.
      {10.49f, "10.5"}, {10.44f, "10.4"}, {10.5f, "10.5"}, {11.5f, "11.5"}, {13.25f, "13.3"},
      {99.94f, "99.9"}, {99.95f, "100"}, {99.99999f, "100"}, {100.5f, "101"}, {999.49f, "999"},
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
      {12.5f, "12.5", "12,5"},          {-1500, "-1500", "-1500"},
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

TEST(KiloFormat, RoundsUpOrDownWhenAsked) {
  struct Directed {
    float num;
    const char* down;
    const char* up;
  };
  const Directed cases[] = {
      {13.15f, "13.1", "13.2"}, {13.2f, "13.2", "13.2"},   {13.1999998f, "13.2", "13.2"},
      {9.991f, "9.99", "10"},   {99.91f, "99.9", "100"},    {100, "100", "100"},
      {100.2f, "100", "101"},   {999.1f, "999", "1000"},      {1001, "1K", "1.1K"},
      {999901, "999.9K", "1000K"}, {1234567, "1.23M", "1.24M"}, {0, "0", "0"},
      // Down and up are towards minus and plus infinity.
      {-7.505f, "-7.51", "-7.5"},
  };
  for (const Directed& c : cases) {
    EXPECT_EQ(game::KiloFormat(c.num, game::MoneyRounding::Down), c.down) << c.num;
    EXPECT_EQ(game::KiloFormat(c.num, game::MoneyRounding::Up), c.up) << c.num;
  }
}

// The amount a money text stands for: "13.2" is 13.2, "1.5K" 1500.
double ReadMoney(const std::string& text) {
  double scale = 1;
  std::string digits = text;
  if (!digits.empty() && digits.back() == 'K') scale = 1e3;
  if (!digits.empty() && digits.back() == 'M') scale = 1e6;
  if (scale != 1) digits.pop_back();
  return std::strtod(digits.c_str(), nullptr) * scale;
}

TEST(PriceText, ACardReadsAboveTheBalanceExactlyWhenItCannotBeBought) {
  struct Pair {
    float balance, cost;
    const char* balanceText;
    const char* priceText;
  };
  const Pair cases[] = {
      // The player's case: both read "13" with whole numbers from 10.
      {13.1f, 13.2f, "13.1", "13.2"},
      {13.15f, 13.2f, "13.1", "13.2"},
      {13.19f, 13.2f, "13.1", "13.2"},
      {13.2f, 13.2f, "13.2", "13.2"},
      {13.25f, 13.2f, "13.2", "13.2"},
      {13.21f, 13.24f, "13.2", "13.3"},
      {13.24f, 13.21f, "13.2", "13.2"},
      // Within 7 digits of each other: the price one step above the balance.
      {13.2f, std::nextafter(13.2f, 100.0f), "13.2", "13.3"},
      {std::nextafter(13.2f, 0.0f), 13.2f, "13.2", "13.3"},
      // The ends of each range.
      {9.99f, 9.991f, "9.99", "10"},
      {99.9f, 99.95f, "99.9", "100"},
      {99.99f, 100.0f, "99.9", "100"},
      {100.0f, 100.4f, "100", "101"},
      {999.0f, 999.2f, "999", "1000"},
      {999.99994f, 1000.0f, "999", "1K"},
      {1040, 1060, "1K", "1.1K"},
      {1060, 1040, "1K", "1K"},
      {999949, 999951, "999.9K", "1000K"},
      {1234000, 1234100, "1.23M", "1.24M"},
      {0, 0.001f, "0", "0.01"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " / " + std::to_string(c.cost));
    EXPECT_EQ(game::KiloFormat(c.balance, game::MoneyRounding::Down), c.balanceText);
    EXPECT_EQ(game::PriceText(c.cost, c.balance), c.priceText);
  }

  // Every pair of neighbouring amounts around the rounding edges: read as numbers, the price
  // is above the balance exactly when the balance cannot pay it.
  const float edges[] = {0.01f, 9.995f, 10, 13.2f, 99.95f, 100, 999.5f, 1000, 1050, 99999.95f,
                         999950, 1000000, 1005000, 12345678};
  for (float edge : edges) {
    float balance = edge;
    for (int i = 0; i < 40; ++i) balance = std::nextafter(balance, 0.0f);
    for (int b = 0; b < 80; ++b, balance = std::nextafter(balance, 1e30f)) {
      const double shownBalance = ReadMoney(game::KiloFormat(balance, game::MoneyRounding::Down));
      for (float cost : {std::nextafter(balance, 0.0f), balance, std::nextafter(balance, 1e30f), edge}) {
        const double shownPrice = ReadMoney(game::PriceText(cost, balance));
        if (balance >= cost) EXPECT_LE(shownPrice, shownBalance) << balance << " / " << cost;
        else EXPECT_GT(shownPrice, shownBalance) << balance << " / " << cost;
      }
    }
  }
}

}  // namespace
