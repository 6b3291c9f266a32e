/*
 * Turns an easing and a progress value into eased progress, and maps easings to and from their
 * names. Ease settles both ends itself and passes only the open interval between them to Curve,
 * which works in double; the result is narrowed to float last. The name table is indexed by
 * enumerator value, so it has to keep the enum's order.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace eng {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;           // Penner's overshoot, about 10 %
// Each half of InOutBack is drawn at half height, which would halve the overshoot. At about 2.59 a
// full curve dips about 0.2, so the halved one is back at about 0.1.
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 2.0 * kPi / 3.0;
constexpr double kElasticInOutPeriod = 2.0 * kPi / 4.5;

double Power(double t, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

double InPow(double t, int n) { return Power(t, n); }
double OutPow(double t, int n) { return 1.0 - Power(1.0 - t, n); }
double InOutPow(double t, int n) {
  // The factor 2^(n-1) makes the halves meet: for n = 3 at t = 0.5 the left one gives 4 * 0.125 =
  // 0.5, and the right one 1 - 1/2.
  return t < 0.5 ? Power(2.0, n - 1) * Power(t, n) : 1.0 - Power(-2.0 * t + 2.0, n) / 2.0;
}

// Four arcs of the same parabola. n1 is d1 squared, so the first reaches 1 at t = 1/d1. Each later
// arc shifts t to its own lowest point and adds a floor: the second spans 0.5/d1 either side,
// rising 0.25 above 0.75, so it touches 1 at both ends.
double OutBounce(double t) {
  constexpr double n1 = 7.5625;
  constexpr double d1 = 2.75;
  if (t < 1.0 / d1) return n1 * t * t;
  if (t < 2.0 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

// Only called with 0 < t < 1; the ends are pinned by Ease.
double Curve(Easing e, double t) {
  switch (e) {
    case Easing::Linear: return t;
    case Easing::InSine: return 1.0 - std::cos(t * kPi / 2.0);
    case Easing::OutSine: return std::sin(t * kPi / 2.0);
    case Easing::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Easing::InQuad: return InPow(t, 2);
    case Easing::OutQuad: return OutPow(t, 2);
    case Easing::InOutQuad: return InOutPow(t, 2);
    case Easing::InCubic: return InPow(t, 3);
    case Easing::OutCubic: return OutPow(t, 3);
    case Easing::InOutCubic: return InOutPow(t, 3);
    case Easing::InQuart: return InPow(t, 4);
    case Easing::OutQuart: return OutPow(t, 4);
    case Easing::InOutQuart: return InOutPow(t, 4);
    case Easing::InQuint: return InPow(t, 5);
    case Easing::OutQuint: return OutPow(t, 5);
    case Easing::InOutQuint: return InOutPow(t, 5);
    case Easing::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
    case Easing::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Easing::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                     : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Easing::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Easing::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Easing::InOutCirc:
      return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                     : (std::sqrt(1.0 - Power(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
    case Easing::InBack: return (kBack + 1.0) * t * t * t - kBack * t * t;
    case Easing::OutBack:
      return 1.0 + (kBack + 1.0) * Power(t - 1.0, 3) + kBack * Power(t - 1.0, 2);
    case Easing::InOutBack:
      return t < 0.5
                 ? (Power(2.0 * t, 2) * ((kBackInOut + 1.0) * 2.0 * t - kBackInOut)) / 2.0
                 : (Power(2.0 * t - 2.0, 2) * ((kBackInOut + 1.0) * (2.0 * t - 2.0) + kBackInOut) +
                    2.0) / 2.0;
    case Easing::InElastic:
      // The 10.75 sets the phase: at t = 1 the angle is -0.75 * 2 pi / 3, a quarter turn back, so
      // the sine is -1 and the curve arrives at 1.
      return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * kElasticPeriod);
    case Easing::OutElastic:
      return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * kElasticPeriod) + 1.0;
    case Easing::InOutElastic:
      return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) *
                         std::sin((20.0 * t - 11.125) * kElasticInOutPeriod)) / 2.0
                     : (std::pow(2.0, -20.0 * t + 10.0) *
                        std::sin((20.0 * t - 11.125) * kElasticInOutPeriod)) / 2.0 + 1.0;
    case Easing::InBounce: return 1.0 - OutBounce(1.0 - t);
    case Easing::OutBounce: return OutBounce(t);
    case Easing::InOutBounce:
      return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0
                     : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
  }
  return t;  // not a known curve: move linearly rather than stall
}

// A name too few still compiles and leaves a null pointer at the end, which EasingFromName must
// not compare against; add names together with enumerators.
constexpr const char* kNames[kEasingCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float Ease(Easing easing, float t) {
  // Written as a negation because NaN fails every comparison: `t <= 0` would let it through to
  // Curve.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return static_cast<float>(Curve(easing, t));
}

// On an unknown name `out` keeps its value, so a caller can preset a default.
bool EasingFromName(std::string_view name, Easing& out) {
  for (int i = 0; i < kEasingCount; ++i) {
    if (name == kNames[i]) {
      out = static_cast<Easing>(i);
      return true;
    }
  }
  return false;
}

const char* EasingName(Easing easing) {
  const int i = static_cast<int>(easing);
  return (i >= 0 && i < kEasingCount) ? kNames[i] : "Linear";
}

}  // namespace eng
