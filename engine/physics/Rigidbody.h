#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

// A body the physics step moves by its velocity (unless kinematic). No gravity or contacts:
// the game only needs velocities and trigger contacts.
class Rigidbody : public Component {
  ENG_REFLECT(Rigidbody);

 public:
  Vec3 velocity{};
  bool isKinematic = false;

  Vec3 position() const;
  void SetPosition(Vec3 p);   // placed at once
  void MovePosition(Vec3 p);  // same here: there is no interpolation
  void OnAttached() override;
  void OnDetached() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsSystem;
  uint32_t listedAt_ = UINT32_MAX;  // in the physics' bodies while it takes part
};

}  // namespace eng
