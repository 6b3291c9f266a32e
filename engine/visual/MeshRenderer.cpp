/*
 * Registers the mesh component and lists the fields content can set. The mesh names follow the
 * order of MeshKind without Count, so a new kind needs its name here.
 */
#include "engine/visual/MeshRenderer.h"

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Enum("mesh", &MeshRenderer::mesh, {"Box", "Sphere", "Cylinder", "Capsule", "Plane", "Drum"})
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size)
      .Field("offset", &MeshRenderer::offset)
      .Field("transparent", &MeshRenderer::transparent)
      .Field("blobShadow", &MeshRenderer::blobShadow)
      .Field("shadowRadius", &MeshRenderer::shadowRadius);
}

}  // namespace eng
