#include "engine/core/DecimalRead.h"

#include <cstdint>
#include <cstring>

namespace eng {
namespace {

// The number as decimal digits: 0.d[0]d[1]...d[nd-1] x 10^dp, with no leading or trailing
// zeros. Doubling and halving it digit by digit is exact, so the binary exponent and the 53
// bits can be found without any floating-point rounding but the one at the very end. 800
// digits hold every digit that can matter to a double's rounding; `truncated` says that digits
// that are not all zeros were dropped past them (the number is a little more than it reads).
struct Decimal {
  static constexpr int kMaxDigits = 800;
  uint8_t d[kMaxDigits];
  int nd = 0;
  int dp = 0;
  bool truncated = false;

  void Trim() {
    while (nd > 0 && d[nd - 1] == 0) --nd;
    if (nd == 0) dp = 0;
  }

  // Multiplies by 2^k (k <= 60: a digit times 2^60 plus the carry still fits 64 bits).
  void ShiftLeft(int k) {
    uint8_t out[kMaxDigits + 20];  // 2^60 adds at most 19 digits in front
    int w = kMaxDigits + 20;
    uint64_t carry = 0;
    for (int r = nd - 1; r >= 0; --r) {
      const uint64_t n = (uint64_t(d[r]) << k) + carry;
      out[--w] = uint8_t(n % 10);
      carry = n / 10;
    }
    for (; carry > 0; carry /= 10) out[--w] = uint8_t(carry % 10);
    const int count = kMaxDigits + 20 - w;
    dp += count - nd;
    nd = count < kMaxDigits ? count : kMaxDigits;
    for (int i = nd; i < count; ++i)
      if (out[w + i] != 0) truncated = true;
    std::memcpy(d, out + w, size_t(nd));
    Trim();
  }

  // Divides by 2^k (k <= 60), in place: the read position stays ahead of the write position.
  void ShiftRight(int k) {
    int r = 0, w = 0;
    uint64_t n = 0;
    // Enough leading digits for the first quotient digit.
    for (; (n >> k) == 0; ++r) {
      if (r >= nd) {
        if (n == 0) {
          nd = 0;
          dp = 0;
          return;
        }
        while ((n >> k) == 0) {
          n *= 10;
          ++r;
        }
        break;
      }
      n = n * 10 + d[r];
    }
    dp -= r - 1;
    const uint64_t mask = (uint64_t(1) << k) - 1;
    for (; r < nd; ++r) {
      d[w++] = uint8_t(n >> k);
      n = (n & mask) * 10 + d[r];
    }
    while (n > 0) {
      const uint8_t digit = uint8_t(n >> k);
      if (w < kMaxDigits)
        d[w++] = digit;
      else if (digit != 0)
        truncated = true;
      n = (n & mask) * 10;
    }
    nd = w;
    Trim();
  }

  void Shift(int k) {
    constexpr int kMaxShift = 60;
    for (; k > kMaxShift; k -= kMaxShift) ShiftLeft(kMaxShift);
    for (; k < -kMaxShift; k += kMaxShift) ShiftRight(kMaxShift);
    if (k > 0) ShiftLeft(k);
    if (k < 0) ShiftRight(-k);
  }

  // The digits before the point, rounded to the nearest integer, ties to even (a tie that lost
  // digits past the kept ones is above the half, so it goes up).
  uint64_t RoundedInteger() const {
    if (dp > 20) return UINT64_MAX;
    uint64_t n = 0;
    int i = 0;
    for (; i < dp && i < nd; ++i) n = n * 10 + d[i];
    for (; i < dp; ++i) n *= 10;
    if (dp >= 0 && dp < nd) {
      bool up = d[dp] >= 5;
      if (d[dp] == 5 && dp + 1 == nd) up = truncated || (dp > 0 && d[dp - 1] % 2 == 1);
      if (up) ++n;
    }
    return n;
  }
};

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = -1023;
constexpr uint64_t kInfinityBits = uint64_t(0x7FF) << kMantissaBits;

// The bits of the double nearest to a (> 0).
uint64_t NearestBits(Decimal& a) {
  if (a.dp > 310) return kInfinityBits;
  if (a.dp < -330) return 0;
  // Halve or double (by as many powers of two as surely keep it in range) into [0.5, 1).
  static constexpr int kShifts[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};  // 2^s < 10^i
  constexpr int kCount = int(sizeof kShifts / sizeof kShifts[0]);
  int exponent = 0;
  while (a.dp > 0) {
    const int n = a.dp >= kCount ? 27 : kShifts[a.dp];
    a.Shift(-n);
    exponent += n;
  }
  while (a.dp < 0 || (a.dp == 0 && a.d[0] < 5)) {
    const int n = -a.dp >= kCount ? 27 : kShifts[-a.dp];
    a.Shift(n);
    exponent -= n;
  }
  --exponent;  // [0.5, 1) is [1, 2) x 2^-1
  // Below the smallest normal exponent the number is subnormal: fewer bits are kept.
  if (exponent < kExponentBias + 1) {
    const int n = kExponentBias + 1 - exponent;
    a.Shift(-n);
    exponent += n;
  }
  if (exponent - kExponentBias >= 0x7FF) return kInfinityBits;
  a.Shift(1 + kMantissaBits);
  uint64_t mantissa = a.RoundedInteger();
  if (mantissa == uint64_t(2) << kMantissaBits) {  // rounding carried into a new bit
    mantissa >>= 1;
    if (++exponent - kExponentBias >= 0x7FF) return kInfinityBits;
  }
  if ((mantissa & (uint64_t(1) << kMantissaBits)) == 0) exponent = kExponentBias;  // subnormal
  return (mantissa & ((uint64_t(1) << kMantissaBits) - 1)) |
         (uint64_t(exponent - kExponentBias) & 0x7FF) << kMantissaBits;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ReadDecimal(std::string_view text, double& out) {
  size_t i = 0;
  const size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  Decimal a;
  bool anyDigit = false, point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    anyDigit = true;
    if (c == '0' && a.nd == 0) {  // a leading zero only moves the point
      if (point) --a.dp;
      continue;
    }
    if (a.nd < Decimal::kMaxDigits)
      a.d[a.nd++] = uint8_t(c - '0');
    else if (c != '0')
      a.truncated = true;
    if (!point) ++a.dp;
  }
  if (!anyDigit) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return false;
    int e = 0;
    for (; i < n && IsDigit(text[i]); ++i)
      if (e < 100000) e = e * 10 + (text[i] - '0');  // far past any double's range already
    a.dp += negativeExponent ? -e : e;
  }
  if (i != n) return false;
  a.Trim();

  uint64_t bits = 0;
  bool exact = false;
  if (a.nd == 0) {
    exact = true;
  } else if (!a.truncated && a.nd <= 15) {
    // Up to 15 digits are an exact double, and so are 10^0 to 10^22: one multiplication or
    // division of the two is rounded once, correctly. Most numbers in content are read here.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t m = 0;
    for (int k = 0; k < a.nd; ++k) m = m * 10 + a.d[k];
    int e10 = a.dp - a.nd;
    double v = 0;
    if (e10 >= 0 && e10 <= 22 + 15 - a.nd) {
      for (; e10 > 22; --e10) m *= 10;  // still at most 15 digits
      v = double(m) * kPowers[e10];
      exact = true;
    } else if (e10 < 0 && e10 >= -22) {
      v = double(m) / kPowers[-e10];
      exact = true;
    }
    if (exact) std::memcpy(&bits, &v, sizeof bits);
  }
  if (!exact) bits = NearestBits(a);
  if (negative) bits |= uint64_t(1) << 63;
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

}  // namespace eng
