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

const ClipPose& AnimationClip::PoseAt(float time) const {
  if (pose_.time == time && pose_.values.size() == curves.size()) return pose_;
  pose_.values.resize(curves.size());
  pose_.rotations.resize(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    const Vec3 v = curves[i].Sample(time);
    pose_.values[i] = v;
    if (curves[i].property == AnimatedProperty::LocalRotation) pose_.rotations[i] = Quat::Euler(v);
  }
  pose_.time = time;
  return pose_;
}

}  // namespace eng
