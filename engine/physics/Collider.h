#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Box3.h"

namespace eng {

class Rigidbody;

// A volume that takes part in trigger contacts while enabled and on an active object.
class Collider : public Component {
 public:
  bool isTrigger = false;

  virtual Box3 bounds() const = 0;  // world space
  Rigidbody* attachedRigidbody() const { return body_; }

  void OnAttached() override;
  void OnDetached() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsSystem;
  Rigidbody* body_ = nullptr;
  uint32_t contactId_ = 0;  // new on every enable, so a re-enabled overlap counts again
  // Where the physics lists hold it while it takes part, so leaving them costs the same in a
  // crowd of 800 as in one of 8 (kUnlisted: not there).
  static constexpr uint32_t kUnlisted = UINT32_MAX;
  uint32_t listedAt_ = kUnlisted;    // in the colliders
  uint32_t entryAt_ = kUnlisted;     // in the sweep's entries
  uint32_t unbodiedAt_ = kUnlisted;  // in the colliders without a body
};

class BoxCollider : public Collider {
  ENG_REFLECT(BoxCollider);

 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  // Kept between calls while neither the box nor any transform up the chain has changed, so
  // the track's gates and obstacles cost nothing per step.
  Box3 bounds() const override;

 private:
  static constexpr int kCachedChain = 6;  // deeper chains are computed every time
  mutable Box3 cached_{};
  mutable Vec3 cachedCenter_{}, cachedSize_{};
  mutable const Transform* chain_[kCachedChain] = {};
  mutable uint32_t chainVersions_[kCachedChain] = {};
  mutable int chainLength_ = -1;  // -1: nothing cached
};

}  // namespace eng
