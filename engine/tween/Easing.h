#pragma once
#include <string_view>

namespace eng {

// Robert Penner's easing curves: progress t in 0..1 in, eased progress out.
// The values are contiguous from 0, so a loop over 0..kEasingCount-1 visits every curve.
enum class Easing {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEasingCount = static_cast<int>(Easing::InOutBounce) + 1;

// The tween library's default: a tween that names no easing uses this one.
inline constexpr Easing kDefaultEasing = Easing::OutQuad;

// t is clamped to 0..1 (NaN counts as 0); the result is exactly 0 at 0 and exactly 1 at 1.
// Back and Elastic overshoot in between, as they should.
// Content files name easings ("InBack"); in value order.
template <class E>
struct EnumNames;  // engine/content/Reflect.h
template <>
struct EnumNames<Easing> {
  static constexpr const char* names[] = {
      "Linear", "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad", "InCubic",
      "OutCubic", "InOutCubic", "InQuart", "OutQuart",
      "InOutQuart", "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo", "InCirc",
      "OutCirc", "InOutCirc", "InBack", "OutBack",
      "InOutBack", "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
  };
};

float Ease(Easing easing, float t);

// Content files name curves by their enumerator ("OutBack"); the match is exact.
bool EasingFromName(std::string_view name, Easing& out);
const char* EasingName(Easing easing);

}  // namespace eng
