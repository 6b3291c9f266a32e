/*
 * Stores a box as centre and half-extents, and derives its corners for inclusive overlap and point
 * tests.
 */
#pragma once
#include "engine/math/Vec.h"

namespace eng {

// Axis-aligned box: centre and half-extents.
struct Box3 {
  Vec3 center;
  Vec3 extents;
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // Boxes that only touch count: centres 0 and 2 with extents 1 meet at 1 <= 1.
  bool Intersects(const Box3& o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
           b0.z <= a1.z;
  }
  bool Contains(Vec3 p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
};

}  // namespace eng
