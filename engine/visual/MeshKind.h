#pragma once
#include <cstdint>

namespace eng {

// The procedural meshes the renderer knows. Sizes, in the object's local units:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1, centred
//   Cylinder  diameter 1, height 2 along Y, centred (like a capsule without the caps)
//   Capsule   diameter 1, height 2 along Y, centred
//   Plane     1 x 1 in XZ, facing +Y
//   Drum      diameter 1, length 1 along X, with raised rims: rolls about X
enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Drum, Count };

}  // namespace eng
