#pragma once
#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

// A camera's projection as it stands at one moment, for code that projects many points in a
// frame: the camera's place, turn, lens and screen read once instead of for every point. The
// same results as the camera's own WorldToScreenPoint and ScreenToWorldPoint, which use it.
struct CameraProjection {
  Vec3 eye;
  Quat turn;                 // camera to world
  Quat unturn;               // world to camera
  float tanHalfFov = 1;      // half the view's height at distance 1
  float aspect = 1;          // width over height
  float width = 0, height = 0;  // the screen in pixels

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

// A perspective camera looking along its object's +Z (X right, Y up on screen). Its viewport
// is the whole screen (the input's screen size). Screen points are pixels, origin bottom-left.
class Camera : public Component {
  ENG_REFLECT(Camera);

 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The camera the game sees through in the current world: the first shown camera whose
  // object is tagged "MainCamera", else the first shown camera; null when there is none.
  static Camera* Main();
  static Camera* Main(World& world);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // x, y: the screen pixel; z: the distance in front of the camera along its forward axis
  // (negative behind it, where x and y are mirrored and of little use).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world point seen at screen pixel (x, y) at distance z in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  CameraProjection Projection() const;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace eng
