#include "engine/anim/AnimationClip.h"

#include <cmath>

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

void AnimationCurve::Prepare() {
  constantAxes_ = 0;
  if (keys.empty()) return;
  for (int k = 0; k < 3; ++k) {
    bool same = true;
    for (const Keyframe& key : keys) same = same && key.value[k] == keys.front().value[k];
    if (!same) continue;
    constantAxes_ |= uint8_t(1u << k);
    const float h = keys.front().value[k] * kDegToRad * 0.5f;  // as Quat::Euler computes it
    constantSin_[k] = std::sin(h);
    constantCos_[k] = std::cos(h);
  }
}

Quat AnimationCurve::SampledRotation(Vec3 d) const {
  if (constantAxes_ == 0) return Quat::Euler(d);
  float sn[3], cs[3];
  for (int k = 0; k < 3; ++k) {
    if (constantAxes_ & (1u << k)) {
      sn[k] = constantSin_[k];
      cs[k] = constantCos_[k];
    } else {
      const float h = d[k] * kDegToRad * 0.5f;
      sn[k] = std::sin(h);
      cs[k] = std::cos(h);
    }
  }
  return Quat::EulerFromHalfAngles(sn[0], cs[0], sn[1], cs[1], sn[2], cs[2]);
}

const ClipPose& AnimationClip::PoseAt(float time) const {
  if (pose_.time == time && pose_.values.size() == curves.size()) return pose_;
  pose_.values.resize(curves.size());
  pose_.rotations.resize(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    const Vec3 v = curves[i].Sample(time);
    pose_.values[i] = v;
    if (curves[i].property == AnimatedProperty::LocalRotation) pose_.rotations[i] = curves[i].SampledRotation(v);
  }
  pose_.time = time;
  return pose_;
}

}  // namespace eng
