#pragma once
#include "engine/math/Quat.h"

namespace eng {

// Column-major 4x4 matrix (m[col][row]), as GL expects.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  // View matrix of a camera at `eye` with rotation `rot` (looking along its +Z).
  static Mat4 View(Vec3 eye, Quat rot);
  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;  // with the perspective divide
  Mat4 Inverse() const;
  const float* data() const { return &m[0][0]; }
};

}  // namespace eng
