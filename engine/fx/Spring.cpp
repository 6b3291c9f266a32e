#include "engine/fx/Spring.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Spring);

void Spring::Reflect(TypeBuilder<Spring>& t) {
  t.Enum("property", &Spring::property, {"LocalScale", "LocalPosition", "LocalRotation"})
      .Field("target", &Spring::target)
      .Field("stiffness", &Spring::stiffness)
      .Field("damping", &Spring::damping);
}

namespace {

// Below these the motion is invisible; the spring lets go of the property.
constexpr float kRestOffset = 1e-4f;
constexpr float kRestSpeed = 1e-3f;
// Explicit integration is only stable for small steps against the spring's own period.
constexpr float kMaxSubstep = 1.0f / 120;
constexpr int kMaxSubsteps = 1000;

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

Transform* Spring::Target() { return target.IsNone() ? &transform() : target.get(); }

void Spring::ReadRest() {
  Transform* tp = Target();
  if (!tp) return;
  Transform& t = *tp;
  if (property == SpringProperty::LocalRotation) {
    Quat now = t.localRotation();
    if (!hasWritten_ || !(now == writtenRot_)) restRot_ = now;
  } else {
    Vec3 now = property == SpringProperty::LocalScale ? t.localScale() : t.localPosition();
    if (!hasWritten_ || !(now == writtenVec_)) restVec_ = now;
  }
}

void Spring::Write() {
  Transform* tp = Target();
  if (!tp) return;
  Transform& t = *tp;
  switch (property) {
    case SpringProperty::LocalScale:
      writtenVec_ = restVec_ + offset_;
      t.SetLocalScale(writtenVec_);
      break;
    case SpringProperty::LocalPosition:
      writtenVec_ = restVec_ + offset_;
      t.SetLocalPosition(writtenVec_);
      break;
    case SpringProperty::LocalRotation:
      // At rest the exact rest value goes back, not a re-normalised copy of it.
      writtenRot_ = offset_ == Vec3{} ? restRot_ : (restRot_ * Quat::Euler(offset_)).Normalized();
      t.SetLocalRotation(writtenRot_);
      break;
  }
  hasWritten_ = true;
}

void Spring::Nudge(Vec3 v) {
  if (!moving_) {
    hasWritten_ = false;  // at rest: whatever the property holds now is the rest value
    offset_ = {};
    velocity_ = {};
  }
  velocity_ += v;
  moving_ = true;
}

void Spring::Settle() {
  if (!moving_) return;
  ReadRest();
  offset_ = {};
  velocity_ = {};
  Write();
  moving_ = false;
  hasWritten_ = false;
}

void Spring::Advance(float dt) {
  if (!moving_ || dt <= 0) return;
  ReadRest();
  const float k = std::max(stiffness, 0.0f);
  const float c = std::max(damping, 0.0f);
  float maxStep = k > 0 ? std::min(kMaxSubstep, 0.5f / std::sqrt(k)) : kMaxSubstep;
  int n = std::clamp(int(std::ceil(dt / maxStep)), 1, kMaxSubsteps);
  float h = dt / float(n);
  for (int i = 0; i < n; ++i) {
    velocity_ += (offset_ * -k - velocity_ * c) * h;
    offset_ += velocity_ * h;
  }
  if (!std::isfinite(offset_.x + offset_.y + offset_.z + velocity_.x + velocity_.y + velocity_.z)) {
    offset_ = velocity_ = {};  // a nonsense nudge must not leave NaN in the scene
  }
  if (MaxAbs(offset_) < kRestOffset && MaxAbs(velocity_) < kRestSpeed) {
    offset_ = velocity_ = {};
    Write();
    moving_ = false;
    hasWritten_ = false;
    return;
  }
  Write();
}

void Spring::OnLateFrame() { Advance(world().time().deltaTime); }

void Spring::OnDisabled() { Settle(); }

}  // namespace eng
