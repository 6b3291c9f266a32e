#pragma once
#include "engine/math/Vec.h"

namespace eng {

// Rotation quaternion. Euler angles are degrees and apply Z first, then X, then Y
// (q = Ry * Rx * Rz), so yaw is about world Y, pitch about the yawed X and roll last.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  // The same from the sines and cosines of the three half angles (callers that know some of
  // them already, such as an animation curve with axes that never change).
  static Quat EulerFromHalfAngles(float sx, float cx, float sy, float cy, float sz, float cz) {
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
  }
  static Quat Euler(float x, float y, float z) { return Euler({x, y, z}); }
  // Rotation whose forward (+Z) looks along `forward` with `up` as close to up as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

  Vec3 ToEuler() const;  // degrees, each in [0, 360)
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  Quat Normalized() const;
};

float Dot(const Quat& a, const Quat& b);
float Angle(const Quat& a, const Quat& b);  // degrees between two rotations
Quat Slerp(Quat a, Quat b, float t);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace eng
