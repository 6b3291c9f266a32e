/*
 * Turns a clip's keyframes into poses. PoseAt picks a slot by hashing the time and, unless the
 * slot already holds that time, samples each curve into it; rotation curves also get a quaternion
 * from their Euler degrees. Prepare must run after the keys are set, because the rotation step
 * relies on the sines and cosines it stores. The slots are changed from a const method without a
 * lock, so calls on one clip must not overlap.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {

Vec3 AnimationCurve::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Curves hold a handful of keys: a linear scan beats a search here.
  for (size_t i = 1; i < keys.size(); ++i) {
    const Keyframe& b = keys[i];
    // Stops at the first key not before the time. Where two keys share a time, that moment gives
    // the first one's value and any later moment starts from the second, so the curve jumps.
    if (time > b.time) continue;
    const Keyframe& a = keys[i - 1];
    const float span = b.time - a.time;
    // Keys of 10 at 1 s and 20 at 3 s give, at 1.5 s, a fraction of 0.5 / 2 = 0.25 and so 12.5.
    return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
  }
  return keys.back().value;
}

// Must run again whenever the keys change, or the rotation keeps using the old angles. A curve
// with a single key has all three bits set.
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
  constantRotation_ = Quat::EulerFromHalfAngles(constantSin_[0], constantCos_[0], constantSin_[1], constantCos_[1],
                                                constantSin_[2], constantCos_[2]);
}

Quat AnimationCurve::SampledRotation(Vec3 d) const {
  // A swinging limb turns about one axis: only that axis's half angle is computed. Each case
  // gives exactly what the general loop below gives.
  const float* sn0 = constantSin_;
  const float* cs0 = constantCos_;
  // The mask names the axes that stand still: 6 is binary 110, so Y and Z are constant and only X
  // is computed.
  switch (constantAxes_) {
    case 7:
      return constantRotation_;
    case 6: {  // X varies
      const float h = d[0] * kDegToRad * 0.5f;
      return Quat::EulerFromHalfAngles(std::sin(h), std::cos(h), sn0[1], cs0[1], sn0[2], cs0[2]);
    }
    case 5: {  // Y varies
      const float h = d[1] * kDegToRad * 0.5f;
      return Quat::EulerFromHalfAngles(sn0[0], cs0[0], std::sin(h), std::cos(h), sn0[2], cs0[2]);
    }
    case 3: {  // Z varies
      const float h = d[2] * kDegToRad * 0.5f;
      return Quat::EulerFromHalfAngles(sn0[0], cs0[0], sn0[1], cs0[1], std::sin(h), std::cos(h));
    }
    default:
      break;
  }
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

ClipPose AnimationClip::PoseAt(float time) const {
  const size_t n = curves.size();
  // Only the number of curves is compared, so keys must not change once poses have been sampled.
  if (slotTimes_.size() != kPoseSlots || slotValues_.size() != kPoseSlots * n) {
    // NaN equals no time, so the first look at each slot is sure to sample.
    slotTimes_.assign(kPoseSlots, std::numeric_limits<float>::quiet_NaN());
    slotValues_.assign(kPoseSlots * n, Vec3{});
    slotRotations_.assign(kPoseSlots * n, Quat::Identity());
  }
  uint32_t bits;
  std::memcpy(&bits, &time, sizeof bits);
  // The product wraps at 32 bits; shifting right by 23 leaves the top 9 bits, a slot from 0 to
  // 511.
  const size_t slot = size_t((bits * 2654435761u) >> (32 - kPoseSlotBits));  // the top bits of a multiplicative hash
  Vec3* values = slotValues_.data() + slot * n;
  Quat* rotations = slotRotations_.data() + slot * n;
  if (slotTimes_[slot] != time) {
    for (size_t i = 0; i < n; ++i) {
      const Vec3 v = curves[i].Sample(time);
      values[i] = v;
      if (curves[i].property == AnimatedProperty::LocalRotation) rotations[i] = curves[i].SampledRotation(v);
    }
    slotTimes_[slot] = time;
  }
  return {values, rotations};
}

}  // namespace eng
