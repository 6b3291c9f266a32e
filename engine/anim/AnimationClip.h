#pragma once
// Keyframed motion of child transforms plus named events at clip times.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

struct Keyframe {
  float time = 0;
  Vec3 value{};  // position, Euler degrees (interpolated per axis) or scale
};

// One property of one transform, by path below the animator's object ("" is the object itself).
struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Keyframe> keys;  // sorted by time; linear between keys, held before/after
  Vec3 Sample(float time) const;
  // A rotation at the sampled Euler angles; axes whose angle is the same in every key take
  // their half-angle sine and cosine from Prepare instead of computing them again.
  Quat SampledRotation(Vec3 degrees) const;
  // Finds the axes that never change (call once the keys are set; the loader does).
  void Prepare();

 private:
  uint8_t constantAxes_ = 0;  // bit k: axis k is the same in every key
  float constantSin_[3] = {0, 0, 0}, constantCos_[3] = {1, 1, 1};
  Quat constantRotation_ = Quat::Identity();  // when every axis is constant
};

// At `time` seconds into the clip the animator calls `method` by name on its own object.
struct AnimationEvent {
  float time = 0;
  std::string method;
};

// The clip's curves sampled at one time: a value per curve and, for rotation curves, the
// rotation of that value.
struct ClipPose {
  const Vec3* values;
  const Quat* rotations;  // Quat::Euler of the value (rotation curves only)
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; at least a tiny positive value
  bool loop = true;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // The pose at `time`. Each pose sampled is kept in a slot picked by its time, so the
  // enemies of a crowd that started running in the same frame (and so play the clip at the
  // same time ever after) share one sample; a slot holds the last time that fell on it. The
  // pose stays valid until the next call. The first call sizes the slots (the loader makes
  // it, so sampling in play never allocates).
  ClipPose PoseAt(float time) const;

 private:
  static constexpr int kPoseSlotBits = 9;
  static constexpr size_t kPoseSlots = size_t(1) << kPoseSlotBits;
  mutable std::vector<float> slotTimes_;    // NaN: empty
  mutable std::vector<Vec3> slotValues_;    // kPoseSlots rows of curves.size()
  mutable std::vector<Quat> slotRotations_;
};

}  // namespace eng
