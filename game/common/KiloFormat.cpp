#include "game/common/KiloFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/DecimalRead.h"
#include "engine/platform/NumberFormat.h"

namespace game {
namespace {

constexpr int kSignificantDigits = 7;

double SevenDigits(float value) {
  if (!std::isfinite(value)) return value;  // printf writes "inf" or "nan", not a number
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.*e", kSignificantDigits - 1, static_cast<double>(value));
  double shown = 0;
  eng::ReadDecimal(sci, shown);
  return shown;
}

// The last kept decimal of the range KiloFormat writes `value` in.
float Step(float value) {
  const double shown = SevenDigits(value);
  if (shown >= 1000000.0) return 10000.0f;
  if (shown >= 1000.0) return 100.0f;
  if (shown >= 100.0) return 1.0f;
  if (shown >= 10.0) return 0.1f;
  return 0.01f;
}

// Formats |value| with at most maxDecimals decimals, trailing zero decimals dropped.
std::string FormatDecimals(float value, int maxDecimals, MoneyRounding rounding) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

  // Step 1: the exact binary value, correctly rounded to 7 significant digits.
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.*e", kSignificantDigits - 1, static_cast<double>(value));
  const bool negative = sci[0] == '-';
  const char* p = negative ? sci + 1 : sci;
  std::string digits;
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;

  // Lay the digits out as integer part + fraction, padded so both exist.
  int intLength = exponent + 1;
  if (intLength < 1) {
    digits.insert(0, static_cast<size_t>(1 - intLength), '0');
    intLength = 1;
  }
  const size_t wanted = static_cast<size_t>(intLength + maxDecimals + 1);
  if (digits.size() < wanted) digits.append(wanted - digits.size(), '0');

  // Step 2: round at the last kept decimal. The digit string is exact, so to the nearest a
  // first dropped digit of 5 or more rounds the magnitude up; up or down, any dropped digit
  // that is not 0 moves the value past the kept ones in that direction.
  const size_t keep = static_cast<size_t>(intLength + maxDecimals);
  const bool anyDropped = digits.find_first_not_of('0', keep) != std::string::npos;
  bool roundUp = false;
  switch (rounding) {
    case MoneyRounding::Nearest: roundUp = digits[keep] >= '5'; break;
    case MoneyRounding::Up: roundUp = !negative && anyDropped; break;
    case MoneyRounding::Down: roundUp = negative && anyDropped; break;
  }
  digits.resize(keep);
  if (roundUp) {
    int i = static_cast<int>(keep) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++intLength;
    }
  }

  std::string integerPart = digits.substr(0, static_cast<size_t>(intLength));
  std::string fraction = digits.substr(static_cast<size_t>(intLength));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);

  // A negative amount that rounds to nothing reads "0", never "-0".
  const bool isZero = integerPart == "0" && fraction.empty();
  std::string text = (negative && !isZero) ? "-" : "";
  text += integerPart;
  if (!fraction.empty()) text += eng::DecimalSeparator() + fraction;
  return text;
}

}  // namespace

std::string KiloFormat(float num, MoneyRounding rounding) {
  // The range is picked by the value taken to 7 digits, the digits every text is made from: two
  // values that read alike are then always written in the same range, never as "1000" and "1K".
  const double shown = SevenDigits(num);
  if (shown >= 1000000.0) return FormatDecimals(num / 1000000.0f, 2, rounding) + "M";
  if (shown >= 1000.0) return FormatDecimals(num / 1000.0f, 1, rounding) + "K";
  if (shown >= 100.0) return FormatDecimals(num, 0, rounding);
  if (shown >= 10.0) return FormatDecimals(num, 1, rounding);
  return FormatDecimals(num, 2, rounding);
}

std::string PriceText(float cost, float balance) {
  if (balance >= cost) return KiloFormat(cost, MoneyRounding::Down);
  std::string price = KiloFormat(cost, MoneyRounding::Up);
  // Within 7 digits of each other both read alike although the card cannot be bought: the
  // price then reads one step more, the least text that is still above the balance.
  if (price == KiloFormat(balance, MoneyRounding::Down)) price = KiloFormat(cost + Step(cost) * 0.5f, MoneyRounding::Up);
  return price;
}

}  // namespace game
