#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/visual/MeshKind.h"

namespace eng::render {

// Positions and triangles only: the shader takes face normals from screen-space derivatives,
// which gives the faceted low-poly look and stays right under any non-uniform scale.
// Faces share no normals, so rings are never doubled for sharp edges.
// Triangles wind counter-clockwise seen from outside (right-handed: (b-a) x (c-a) points out).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<uint16_t> indices;
};

MeshData BuildMesh(MeshKind kind);

MeshData BuildBox();
MeshData BuildSphere(int segments, int rings);
MeshData BuildCylinder(int segments, float radius, float halfLength);  // along Y
MeshData BuildCapsule(int segments, int capRings);
MeshData BuildPlane();
MeshData BuildDrum(int segments);

}  // namespace eng::render
