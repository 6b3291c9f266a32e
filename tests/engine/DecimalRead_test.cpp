#include "engine/core/DecimalRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

uint64_t Bits(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The C library's strtod rounds correctly on the machines the tests run on: the reader must
// give the very same double, bit for bit (a zero's sign too).
void ExpectSameAsStrtod(const std::string& text) {
  double got = -1;
  ASSERT_TRUE(eng::ReadDecimal(text, got)) << text;
  const double want = std::strtod(text.c_str(), nullptr);
  EXPECT_EQ(Bits(got), Bits(want)) << text << ": read " << got << ", strtod " << want;
}

TEST(DecimalRead, HardCasesRoundAsStrtodDoes) {
  const std::string zeros800(800, '0');
  const char* const cases[] = {
      "0", "-0", "0.0", "-0.000", "000", "1", "-1", "+1.5", ".5", "5.", "0.1", "0.3", "3.0",
      "1E5", "1e+05", "1e-05", "1.2500000e+02", "123456789012345", "1234567890123456",
      // 10^22 is the last exact power of ten; 1e23 is not a double.
      "1e22", "1e23", "4.5e22", "1e37", "1e38", "1e-22", "1e-23", "123456789e-22",
      // Exactly halfway between two doubles: to the even one.
      "9007199254740993", "9007199254740995", "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000033306690738754696212708950042724609375",
      // Just below and above a halfway point, by a digit far out.
      "9007199254740992.9999999999999999999", "9007199254740993.0000000000000000001",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      // The ends of the range: the largest double, subnormals, the smallest, underflow.
      "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
      "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308",
      "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "5e-324",
      "1e-320", "3e-324", "1e-400", "-1e-400", "0.000001e-305",
      // The exact value of 0.1, and more digits than any double needs.
      "0.1000000000000000055511151231257827021181583404541015625",
      "3.14159265358979323846264338327950288419716939937510582097494459",
      "123456789012345678901234567890123456789012345678901234567890e-40",
      "7.2057594037927933e16", "8.9255e-18", "6.0221413e23", "1.602176634e-19",
      "0.00000000000000000000000000000000000000000000000000000000000000000000000001234",
  };
  for (const char* c : cases) ExpectSameAsStrtod(c);
  // A tie decided only by a digit past the 800 the reader keeps: it lies above the half.
  ExpectSameAsStrtod("1.00000000000000011102230246251565404236316680908203125" + zeros800 + "1");
  ExpectSameAsStrtod("1.00000000000000011102230246251565404236316680908203125" + zeros800 + "0");
  ExpectSameAsStrtod("9007199254740993" + zeros800 + "1e-800");
  ExpectSameAsStrtod("0." + zeros800 + "1e800");
}

TEST(DecimalRead, OutOfRangeIsAnInfinityWithItsSign) {
  const struct {
    const char* text;
    double want;
  } cases[] = {
      {"1e309", HUGE_VAL}, {"-1e309", -HUGE_VAL}, {"1.7976931348623159e308", HUGE_VAL},
      {"1e99999999999", HUGE_VAL}, {"1e-99999999999", 0.0},
  };
  for (const auto& c : cases) {
    double got = 0;
    ASSERT_TRUE(eng::ReadDecimal(c.text, got)) << c.text;
    EXPECT_EQ(Bits(got), Bits(c.want)) << c.text;
  }
}

TEST(DecimalRead, AnythingButANumberIsRefused) {
  const char* const cases[] = {"", "-", "+", ".", "-.", "e5", ".e5", "1e", "1e+", "1e-", "1.2.3",
                               "1x", " 1", "1 ", "inf", "nan", "0x10", "--1", "+-1", "1e5.5",
                               "1,5", "1ee5"};
  for (const char* c : cases) {
    double got = 42;
    EXPECT_FALSE(eng::ReadDecimal(c, got)) << '"' << c << '"';
  }
}

// Random doubles of every magnitude, written as printf writes them at every precision (as the
// JSON writer's shortest-text search and the money texts do), and random digit strings.
TEST(DecimalRead, RandomTextsRoundAsStrtodDoes) {
  std::mt19937_64 random(20261226);
  char text[64];
  for (int i = 0; i < 4000; ++i) {
    uint64_t bits = random();
    if (random() % 8 == 0) bits &= ~(uint64_t(0x7FF) << 52);  // a subnormal, now and then
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    for (int precision = 0; precision <= 17; precision += 1 + int(random() % 4)) {
      std::snprintf(text, sizeof text, "%.*e", precision, v);
      ExpectSameAsStrtod(text);
    }
    std::snprintf(text, sizeof text, "%.17g", v);
    ExpectSameAsStrtod(text);
  }
  for (int i = 0; i < 4000; ++i) {
    std::string t = random() % 2 ? "-" : "";
    const int digits = 1 + int(random() % 40);
    for (int k = 0; k < digits; ++k) t += char('0' + random() % 10);
    if (random() % 2) t.insert(t.size() - size_t(random() % digits), ".");
    if (random() % 2) t += "e" + std::to_string(int(random() % 700) - 350);
    ExpectSameAsStrtod(t);
  }
}

}  // namespace
