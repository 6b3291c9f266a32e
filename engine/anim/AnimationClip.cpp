#include "engine/anim/AnimationClip.h"

namespace eng {

Vec3 AnimationCurve::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Curves hold a handful of keys: a linear scan beats a search here.
  for (size_t i = 1; i < keys.size(); ++i) {
    const Keyframe& b = keys[i];
    if (time > b.time) continue;
    const Keyframe& a = keys[i - 1];
    const float span = b.time - a.time;
    return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
  }
  return keys.back().value;
}

}  // namespace eng
