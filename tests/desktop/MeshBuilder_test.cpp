/*
 * Builds meshes by kind and checks their geometry as plain arrays, without a window or a renderer.
 * The closed shapes share one parameterised test that compares extents, winding and enclosed
 * volume with a table of expected values. The plane encloses nothing, so it has a test of its own
 * that checks its corners and the way it faces.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng::render {
namespace {

struct MeshCase {
  MeshKind kind;
  bool convex;
  Vec3 halfExtent;
  float volume;  // of the smooth shape; the faceted mesh is a little smaller
};

// Sums the signed tetrahedra between the origin and each triangle. For a closed mesh the total is
// the enclosed volume, positive when the faces wind outwards. In a unit box each face has area 1
// and lies 0.5 from the origin, so it adds 1/6, and six faces give 1.
float SignedVolume(const MeshData& m) {
  float v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v += Dot(a, Cross(b, c)) / 6.0f;
  }
  return v;
}

class ClosedMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(ClosedMeshTest, IsClosedOutwardAndTheDocumentedSize) {
  const MeshCase& c = GetParam();
  MeshData m = BuildMesh(c.kind);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (Vec3 p : m.positions)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  // Comparing both ends with the same half extent also requires the mesh to be centred on the
  // origin.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(hi[k], c.halfExtent[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(lo[k], -c.halfExtent[k], 1e-4f) << "axis " << k;
  }
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    // Must come before the lookups below: a failed ASSERT ends the test before a bad index is
    // used.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + size_t(k)], m.positions.size());
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
    Vec3 n = Cross(b - a, d - a);
    ASSERT_GT(Length(n), 1e-6f) << "degenerate triangle " << i / 3;
    // Culling relies on every face winding outwards; for convex shapes the centre lies
    // behind each face.
    if (c.convex) {
      EXPECT_GT(Dot(n, (a + b + d) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
  }
  float v = SignedVolume(m);
  EXPECT_GT(v, 0.85f * c.volume);  // positive: outward overall, and no hole or doubled face
  // The slack is for rounding only, since the box has no facets to lose and reaches its full
  // volume of 1.
  EXPECT_LE(v, c.volume * 1.0001f);
}

constexpr float kPi = 3.14159265f;

std::string KindName(MeshKind k) {
  // Indexed by the enum's value, so the order must follow MeshKind. Plane has no case below but
  // keeps its place so that Drum is found at index 5.
  const char* names[] = {"Box", "Sphere", "Cylinder", "Capsule", "Plane", "Drum"};
  return names[int(k)];
}

// The capsule is 2 tall with caps of radius 0.5, which leaves a cylinder 1 long (pi * 0.25) plus
// two half spheres that make one whole sphere.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClosedMeshTest,
    ::testing::Values(MeshCase{MeshKind::Box, true, {0.5f, 0.5f, 0.5f}, 1.0f},
                      MeshCase{MeshKind::Sphere, true, {0.5f, 0.5f, 0.5f}, 4.0f / 3.0f * kPi * 0.125f},
                      MeshCase{MeshKind::Cylinder, true, {0.5f, 1.0f, 0.5f}, kPi * 0.25f * 2.0f},
                      MeshCase{MeshKind::Capsule, true, {0.5f, 1.0f, 0.5f},
                               kPi * 0.25f + 4.0f / 3.0f * kPi * 0.125f},
                      // Drum: rims of radius 0.5 and 0.1 long, a body of radius 0.44 between.
                      MeshCase{MeshKind::Drum, false, {0.5f, 0.5f, 0.5f},
                               kPi * (0.25f * 0.2f + 0.44f * 0.44f * 0.8f)}),
    [](const auto& info) { return KindName(info.param.kind); });

TEST(PlaneMesh, IsAUnitSquareFacingUp) {
  MeshData m = BuildMesh(MeshKind::Plane);
  ASSERT_EQ(m.indices.size(), 6u);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    Vec3 n = Normalize(Cross(b - a, c - a));
    // A triangle wound the other way would give -1 here.
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
  }
  for (Vec3 p : m.positions) {
    EXPECT_FLOAT_EQ(std::fabs(p.x), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(p.z), 0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
}

}  // namespace
}  // namespace eng::render
