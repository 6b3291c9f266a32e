/*
 * Builds the matrices that carry a point from object space to clip space, and combines, applies
 * and inverts them. TRS places an object, View brings the world into a camera's eye space and
 * Perspective projects that. They multiply as Perspective * View * TRS, because the right-hand
 * factor acts first. Elements are indexed [col][row] throughout, so the translation sits in
 * m[3][0..2].
 */
#include "engine/math/Mat4.h"

#include <cmath>

namespace eng {

// Each of the first three columns is a rotated axis times its scale, so a point is scaled first,
// then rotated, then moved.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  Vec3 cx = q * Vec3{1, 0, 0} * s.x, cy = q * Vec3{0, 1, 0} * s.y, cz = q * Vec3{0, 0, 1} * s.z;
  r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z; r.m[0][3] = 0;
  r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z; r.m[1][3] = 0;
  r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z; r.m[2][3] = 0;
  r.m[3][0] = t.x;  r.m[3][1] = t.y;  r.m[3][2] = t.z;  r.m[3][3] = 1;
  return r;
}

// Right-handed clip space looking down -Z; View() flips our +Z-forward cameras into it.
Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
  // A new Mat4 is the identity; its m[3][3] of 1 has to go so that w becomes exactly -z.
  for (auto& c : r.m) for (float& v : c) v = 0;
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  // Depth maps -n to -1 and -f to +1 after the divide. With n = 1 and f = 3 the terms are -2 and
  // -3: z = -3 gives 6 - 3 = 3, over w = 3, is 1.
  r.m[2][2] = (f + n) / (n - f);
  r.m[2][3] = -1;
  r.m[3][2] = 2 * f * n / (n - f);
  return r;
}

Mat4 Mat4::View(Vec3 eye, Quat rot) {
  // Our cameras look along their +Z; GL's eye space looks down -Z, so the z row is -forward.
  Vec3 r = rot * Vec3{1, 0, 0}, u = rot * Vec3{0, 1, 0}, f = rot * Vec3{0, 0, 1};
  Mat4 v;
  v.m[0][0] = r.x;  v.m[1][0] = r.y;  v.m[2][0] = r.z;  v.m[3][0] = -Dot(r, eye);
  v.m[0][1] = u.x;  v.m[1][1] = u.y;  v.m[2][1] = u.z;  v.m[3][1] = -Dot(u, eye);
  // The dot product is positive because the row is already negated. An unrotated camera at z = -5
  // puts the origin at eye z = -5, in front of it.
  v.m[0][2] = -f.x; v.m[1][2] = -f.y; v.m[2][2] = -f.z; v.m[3][2] = Dot(f, eye);
  v.m[0][3] = 0;    v.m[1][3] = 0;    v.m[2][3] = 0;    v.m[3][3] = 1;
  return v;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // With w near zero the point has no finite projection, so the undivided values are returned.
  if (std::fabs(w) > 1e-12f) { x /= w; y /= w; z /= w; }
  return {x, y, z};
}

// Inverts by cofactors: inv holds the transposed cofactors, still to be divided by the
// determinant.
Mat4 Mat4::Inverse() const {
  const float* a = data();
  float inv[16];
  inv[0] = a[5]*a[10]*a[15] - a[5]*a[11]*a[14] - a[9]*a[6]*a[15] + a[9]*a[7]*a[14] + a[13]*a[6]*a[11] - a[13]*a[7]*a[10];
  inv[4] = -a[4]*a[10]*a[15] + a[4]*a[11]*a[14] + a[8]*a[6]*a[15] - a[8]*a[7]*a[14] - a[12]*a[6]*a[11] + a[12]*a[7]*a[10];
  inv[8] = a[4]*a[9]*a[15] - a[4]*a[11]*a[13] - a[8]*a[5]*a[15] + a[8]*a[7]*a[13] + a[12]*a[5]*a[11] - a[12]*a[7]*a[9];
  inv[12] = -a[4]*a[9]*a[14] + a[4]*a[10]*a[13] + a[8]*a[5]*a[14] - a[8]*a[6]*a[13] - a[12]*a[5]*a[10] + a[12]*a[6]*a[9];
  inv[1] = -a[1]*a[10]*a[15] + a[1]*a[11]*a[14] + a[9]*a[2]*a[15] - a[9]*a[3]*a[14] - a[13]*a[2]*a[11] + a[13]*a[3]*a[10];
  inv[5] = a[0]*a[10]*a[15] - a[0]*a[11]*a[14] - a[8]*a[2]*a[15] + a[8]*a[3]*a[14] + a[12]*a[2]*a[11] - a[12]*a[3]*a[10];
  inv[9] = -a[0]*a[9]*a[15] + a[0]*a[11]*a[13] + a[8]*a[1]*a[15] - a[8]*a[3]*a[13] - a[12]*a[1]*a[11] + a[12]*a[3]*a[9];
  inv[13] = a[0]*a[9]*a[14] - a[0]*a[10]*a[13] - a[8]*a[1]*a[14] + a[8]*a[2]*a[13] + a[12]*a[1]*a[10] - a[12]*a[2]*a[9];
  inv[2] = a[1]*a[6]*a[15] - a[1]*a[7]*a[14] - a[5]*a[2]*a[15] + a[5]*a[3]*a[14] + a[13]*a[2]*a[7] - a[13]*a[3]*a[6];
  inv[6] = -a[0]*a[6]*a[15] + a[0]*a[7]*a[14] + a[4]*a[2]*a[15] - a[4]*a[3]*a[14] - a[12]*a[2]*a[7] + a[12]*a[3]*a[6];
  inv[10] = a[0]*a[5]*a[15] - a[0]*a[7]*a[13] - a[4]*a[1]*a[15] + a[4]*a[3]*a[13] + a[12]*a[1]*a[7] - a[12]*a[3]*a[5];
  inv[14] = -a[0]*a[5]*a[14] + a[0]*a[6]*a[13] + a[4]*a[1]*a[14] - a[4]*a[2]*a[13] - a[12]*a[1]*a[6] + a[12]*a[2]*a[5];
  inv[3] = -a[1]*a[6]*a[11] + a[1]*a[7]*a[10] + a[5]*a[2]*a[11] - a[5]*a[3]*a[10] - a[9]*a[2]*a[7] + a[9]*a[3]*a[6];
  inv[7] = a[0]*a[6]*a[11] - a[0]*a[7]*a[10] - a[4]*a[2]*a[11] + a[4]*a[3]*a[10] + a[8]*a[2]*a[7] - a[8]*a[3]*a[6];
  inv[11] = -a[0]*a[5]*a[11] + a[0]*a[7]*a[9] + a[4]*a[1]*a[11] - a[4]*a[3]*a[9] - a[8]*a[1]*a[7] + a[8]*a[3]*a[5];
  inv[15] = a[0]*a[5]*a[10] - a[0]*a[6]*a[9] - a[4]*a[1]*a[10] + a[4]*a[2]*a[9] + a[8]*a[1]*a[6] - a[8]*a[2]*a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix yields the identity, with no error. Uniform scale cubes into the
  // determinant, so 1e-7 gives 1e-21 and lands here, while 1e-6 is still inverted.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  float* o = &r.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
  return r;
}

}  // namespace eng
