/*
 * Keeps a list of each world's shown cameras and converts points between world and screen.
 * Enabling a camera adds it to the list and disabling takes it out; Main picks from what is there.
 * Both conversions go through a CameraProjection, a copy of the camera's values that does not
 * follow later changes, so it has to be taken again once the camera moves.
 */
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
  // For 60 degrees this is tan(30 degrees), about 0.577: the view reaches that far up and down one
  // unit ahead.
  return std::tan(f * kDegToRad * 0.5f);
}

}  // namespace

void Camera::OnEnabled() { world().Get<CameraList>().cameras.push_back(this); }

void Camera::OnDisabled() {
  // The list holds plain pointers, so a camera has to leave it here or Main could still return it.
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
  // A screen without a size counts as square, so the projection never divides by a zero aspect.
  return w > 0 && h > 0 ? float(w) / float(h) : 1.0f;
}

CameraProjection Camera::Projection() const {
  const Transform& t = transform();
  CameraProjection p;
  p.eye = t.position();
  p.turn = t.rotation();
  p.unturn = p.turn.Inverse();
  p.tanHalfFov = TanHalfFov(fieldOfView);
  p.aspect = aspect();
  p.width = float(pixelWidth());
  p.height = float(pixelHeight());
  return p;
}

Vec3 CameraProjection::WorldToScreenPoint(Vec3 world) const {
  Vec3 local = unturn * (world - eye);
  float depth = local.z;
  // A point in the camera's own plane has no projection; keep the result finite.
  if (std::fabs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
  // The view spans -1 to 1 on both axes. With depth 10, tanHalfFov 0.5 and aspect 2, a local x of
  // 10 gives 1, the right edge.
  float ndcX = local.x / (depth * tanHalfFov * aspect);
  float ndcY = local.y / (depth * tanHalfFov);
  // The depth returned is the true one, not the value nudged away from zero for the division.
  return {(ndcX + 1) * 0.5f * width, (ndcY + 1) * 0.5f * height, local.z};
}

Vec3 CameraProjection::ScreenToWorldPoint(Vec3 screen) const {
  // Undoes the mapping of WorldToScreenPoint; without a screen size the point falls on the view's
  // centre line.
  float ndcX = width > 0 ? screen.x / width * 2 - 1 : 0;
  float ndcY = height > 0 ? screen.y / height * 2 - 1 : 0;
  Vec3 local{ndcX * tanHalfFov * aspect * screen.z, ndcY * tanHalfFov * screen.z, screen.z};
  return eye + turn * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return Projection().WorldToScreenPoint(world); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return Projection().ScreenToWorldPoint(screen); }

Mat4 Camera::viewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
  // The same clamp as in TanHalfFov, so the matrix and the point conversions agree on the lens.
  return Mat4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.9f), aspect(), nearClipPlane,
                           farClipPlane);
}

}  // namespace eng
