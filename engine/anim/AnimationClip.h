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

// The clip's curves sampled at one time, shared by every animator that plays the clip at that
// time in a frame (a crowd started together): sampled once, rotations turned into quaternions
// once. Sized when the clip is made, so sampling never allocates.
struct ClipPose {
  float time = -1;  // below every clip time: nothing sampled yet
  std::vector<Vec3> values;
  std::vector<Quat> rotations;  // for rotation curves, Quat::Euler of the value
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; at least a tiny positive value
  bool loop = true;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // The pose at `time`, from the shared cache when the last sample was at the same time.
  const ClipPose& PoseAt(float time) const;

 private:
  mutable ClipPose pose_;
};

}  // namespace eng
