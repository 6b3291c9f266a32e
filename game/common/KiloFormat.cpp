#include "game/common/KiloFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/NumberFormat.h"

namespace game {
namespace {

constexpr int kSignificantDigits = 7;

// Formats |value| with at most maxDecimals decimals, trailing zero decimals dropped.
std::string FormatDecimals(float value, int maxDecimals) {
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

  // Step 2: round half away from zero at the last kept decimal. The digit string is exact,
  // so a first dropped digit of 5 or more always rounds the magnitude up.
  const size_t keep = static_cast<size_t>(intLength + maxDecimals);
  const bool roundUp = digits[keep] >= '5';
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

std::string KiloFormat(float num) {
  if (num >= 1000000.0f) return FormatDecimals(num / 1000000.0f, 2) + "M";
  if (num >= 1000.0f) return FormatDecimals(num / 1000.0f, 1) + "K";
  if (num >= 10.0f) return FormatDecimals(num, 0);
  return FormatDecimals(num, 2);
}

}  // namespace game
