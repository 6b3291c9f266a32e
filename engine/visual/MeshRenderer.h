#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/visual/MeshKind.h"

namespace eng {

// Draws one procedural mesh with a flat lit colour at this object's world placement.
// `size` and `offset` shape the mesh inside the object without scaling its children.
class MeshRenderer : public Component {
  ENG_REFLECT(MeshRenderer);

 public:
  MeshKind mesh = MeshKind::Box;
  Color color{1, 1, 1, 1};
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};
  // Blended after the opaque meshes, furthest first (gates).
  bool transparent = false;
  // A soft dark disc on the ground under the object (characters).
  bool blobShadow = false;
  float shadowRadius = 0.5f;

  void SetColor(Color c) { color = c; }
};

}  // namespace eng
