#pragma once
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace game {

// A mesh's box as the renderer places it: the unit box -0.5..0.5 taken to the world by
// `model` (its object's transform, then the mesh's offset and size). What hides the runner
// is judged against these boxes, by the fade and by the visibility measure alike.
class MeshBox {
 public:
  explicit MeshBox(const eng::Mat4& model) : toLocal_(model.Inverse()) {}
  // Where along origin + t * dir the ray first meets the box (t >= 0; 0 when it starts
  // inside), or a negative value when it misses it.
  float Hit(eng::Vec3 origin, eng::Vec3 dir) const;
  // Where along the same ray it enters (0 when it starts inside) and leaves the box; false
  // when it misses it.
  bool Span(eng::Vec3 origin, eng::Vec3 dir, float& in, float& out) const;

 private:
  eng::Mat4 toLocal_;
};

}  // namespace game
