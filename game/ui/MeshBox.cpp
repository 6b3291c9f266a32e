/*
 * Finds where a ray crosses a transformed unit box by taking the ray into the box's own space,
 * where the sides are axis-aligned.
 */
#include "game/ui/MeshBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

float MeshBox::Hit(eng::Vec3 origin, eng::Vec3 dir) const {
  float in = 0, out = 0;
  return Span(origin, dir, in, out) ? in : -1;
}

bool MeshBox::Span(eng::Vec3 origin, eng::Vec3 dir, float& in, float& out) const {
  const eng::Vec3 o = toLocal_.TransformPoint(origin);
  // The difference of two transformed points is not normalised, so t means the same distance along
  // the ray here as in the world.
  const eng::Vec3 d = toLocal_.TransformPoint({origin.x + dir.x, origin.y + dir.y, origin.z + dir.z}) - o;
  float t0 = 0, t1 = 1e30f;
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  for (int a = 0; a < 3; ++a) {
    // Parallel to this pair of faces: dividing would blow up, and the ray can only meet the box if
    // it already runs between them.
    if (std::fabs(ds[a]) < 1e-12f) {
      if (os[a] < -0.5f || os[a] > 0.5f) return false;
      continue;
    }
    float near = (-0.5f - os[a]) / ds[a], far = (0.5f - os[a]) / ds[a];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  in = t0;
  out = t1;
  return true;
}

}  // namespace game
