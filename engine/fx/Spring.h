#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"

namespace eng {

class GameObject;
class Transform;

// The transform property a Spring moves.
enum class SpringProperty : uint8_t { LocalScale, LocalPosition, LocalRotation };

// A damped spring on one transform property. Nudge gives the property a sudden velocity; the
// spring then swings it back to its rest value by itself. The spring only adds an offset on
// top of whatever the property is set to: when other code (a tween, a game rule) sets the
// property, that value becomes the new rest value. For rotation the offset is Euler degrees.
// Runs on game time in the late-frame step; at rest it leaves the property alone.
class Spring : public Component {
  ENG_REFLECT(Spring);

 public:
  SpringProperty property = SpringProperty::LocalScale;
  Ref<Transform> target;        // the transform to move; none: this object's own
  float stiffness = 300;        // pull back per unit of offset (1/s^2)
  float damping = 14;           // drag per unit of velocity (1/s)

  // Adds `velocity` (units of the property per second) to the spring's motion.
  void Nudge(Vec3 velocity);
  // Drops the motion and puts the property back at its rest value at once.
  void Settle();

  bool isMoving() const { return moving_; }
  Vec3 offset() const { return offset_; }
  Vec3 velocity() const { return velocity_; }

  // Advances the spring by `dt` seconds (OnLateFrame calls it with the frame's game time).
  void Advance(float dt);

  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  // The transform to move, or null when `target` names an object that is gone (a child goes
  // before its parent).
  Transform* Target();
  void ReadRest();
  void Write();

  Vec3 offset_{};
  Vec3 velocity_{};
  bool moving_ = false;
  // What the spring last wrote, to tell its own write from someone else's.
  Vec3 restVec_{};
  Quat restRot_{};
  Vec3 writtenVec_{};
  Quat writtenRot_{};
  bool hasWritten_ = false;
};

}  // namespace eng
