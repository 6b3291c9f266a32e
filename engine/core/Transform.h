#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"

namespace eng {

class GameObject;

// Placement of a scene object relative to its parent. World values are derived on demand by
// walking up the parents (hierarchies here are shallow).
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(size_t(i)); }
  // Finds a descendant by a slash-separated path of names ("Body/Head").
  Transform* Find(std::string_view path) const;

  // keepWorld: keep the world placement (the local values change) or keep the local values.
  void SetParent(Transform* parent, bool keepWorld = true);

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    ++version_;
  }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = Quat::Euler(e);
    ++version_;
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
  }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;

  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Mat4 localToWorld() const;
  // World position of a local point, world rotation and lossy scale in one walk up the
  // parents, each computed exactly as TransformPoint, rotation and lossyScale do.
  void WorldPlacement(Vec3 localPoint, Vec3& point, Quat& rotation, Vec3& scale) const;
  // Goes up by one each time the local placement or the parent changes, so a cache of a
  // world value can tell whether the chain of parents moved.
  uint32_t version() const { return version_; }
  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldPoint, Vec3 worldUp = {0, 1, 0});

 private:
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
};

}  // namespace eng
