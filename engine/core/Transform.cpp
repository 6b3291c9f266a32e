/*
 * Works out world placement from local values by walking the parent chain on each call, and turns
 * world values back into local ones through the inverse walk. Nothing derived is stored: the world
 * setters write local values and raise the version. SetParent also works on the World, which holds
 * the list of roots and updates the active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

// An empty path gives this transform itself, and empty or "." parts are skipped, so "Body//Head"
// equals "Body/Head". The first child of a name is taken, with no backtracking to a later one of
// the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      if (!at) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Scale(s, p->localScale_);
  return s;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Each parent's rotation goes on the left, since it applies after the child's.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localPosition_ + t->localRotation_ * Scale(t->localScale_, p);
  return p;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

// A zero scale on an axis gives 0 there instead of infinity or NaN.
static Vec3 SafeDiv(Vec3 a, Vec3 s) {
  auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
  return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}

// The recursion undoes the root first and this transform last. For a root at 10 with scale 2 and
// no rotation, world 16 becomes (16 - 10) / 2 = 3.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDiv(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  ++version_;
}

void Transform::SetRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
  ++version_;
}

void Transform::WorldPlacement(Vec3 localPoint, Vec3& point, Quat& rotation, Vec3& scale) const {
  Vec3 p = localPoint;
  Quat q = localRotation_;
  Vec3 s = localScale_;
  p = localPosition_ + localRotation_ * Scale(localScale_, p);
  for (const Transform* t = parent_; t; t = t->parent_) {
    p = t->localPosition_ + t->localRotation_ * Scale(t->localScale_, p);
    q = t->localRotation_ * q;
    s = Scale(s, t->localScale_);
  }
  point = p;
  rotation = q;
  scale = s;
}

Mat4 Transform::localToWorld() const { return Mat4::TRS(position(), rotation(), lossyScale()); }

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 d = worldPoint - position();
  if (Length(d) < 1e-6f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the detach, which clears parent_ and with it the old world placement.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  World& w = owner_->world();
  w.DetachFromParent(owner_);
  parent_ = parent;
  ++version_;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    w.roots_.push_back(this);
  }
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale 4 under a parent of world scale 2 gives a local 2.
    localScale_ = parent ? SafeDiv(ws, parent->lossyScale()) : ws;
  }
  // A root counts as having an active parent.
  w.RecomputeActive(owner_, parent ? parent->owner_->activeInHierarchy() : true);
}

}  // namespace eng
