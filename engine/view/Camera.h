#pragma once
#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace eng {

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

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace eng
