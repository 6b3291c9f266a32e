#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Camera);

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

namespace {

// The world's shown cameras, in the order they were shown.
struct CameraList : Service {
  explicit CameraList(World&) {}
  std::vector<Camera*> cameras;
};

float TanHalfFov(float fov) {
  // Guard against 0 and 180 degrees, which have no usable projection.
  float f = std::clamp(fov, 1e-3f, 179.9f);
  return std::tan(f * kDegToRad * 0.5f);
}

}  // namespace

void Camera::OnEnabled() { world().Get<CameraList>().cameras.push_back(this); }

void Camera::OnDisabled() {
  auto& list = world().Get<CameraList>().cameras;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main(World& world) {
  auto& list = world.Get<CameraList>().cameras;
  for (Camera* c : list)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return list.empty() ? nullptr : list.front();
}

Camera* Camera::Main() {
  World* w = World::Current();
  return w ? Main(*w) : nullptr;
}

int Camera::pixelWidth() const { return world().input().screenWidth(); }
int Camera::pixelHeight() const { return world().input().screenHeight(); }

float Camera::aspect() const {
  int w = pixelWidth(), h = pixelHeight();
  return w > 0 && h > 0 ? float(w) / float(h) : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = t.rotation().Inverse() * (world - t.position());
  float depth = local.z;
  // A point in the camera's own plane has no projection; keep the result finite.
  if (std::fabs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
  float tanH = TanHalfFov(fieldOfView);
  float ndcX = local.x / (depth * tanH * aspect());
  float ndcY = local.y / (depth * tanH);
  return {(ndcX + 1) * 0.5f * float(pixelWidth()), (ndcY + 1) * 0.5f * float(pixelHeight()),
          local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  int w = pixelWidth(), h = pixelHeight();
  float ndcX = w > 0 ? screen.x / float(w) * 2 - 1 : 0;
  float ndcY = h > 0 ? screen.y / float(h) * 2 - 1 : 0;
  float tanH = TanHalfFov(fieldOfView);
  Vec3 local{ndcX * tanH * aspect() * screen.z, ndcY * tanH * screen.z, screen.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Mat4 Camera::viewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
  return Mat4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.9f), aspect(), nearClipPlane,
                           farClipPlane);
}

}  // namespace eng
