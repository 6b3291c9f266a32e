#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace eng::render {
namespace {

constexpr float kPi = 3.14159265358979323846f;

uint16_t Add(MeshData& m, Vec3 p) {
  m.positions.push_back(p);
  return uint16_t(m.positions.size() - 1);
}

void Tri(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A ring-by-ring surface of revolution about Y: `profile` gives (radius, y) from bottom to top.
// Rings of radius 0 collapse to a single pole vertex.
void AddLathe(MeshData& m, const std::vector<Vec2>& profile, int segments) {
  std::vector<std::vector<uint16_t>> rings;
  for (Vec2 rp : profile) {
    std::vector<uint16_t> ring;
    if (rp.x <= 0) {
      ring.assign(size_t(segments) + 1, Add(m, {0, rp.y, 0}));
    } else {
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s % segments) / float(segments);
        ring.push_back(Add(m, {rp.x * std::cos(a), rp.y, -rp.x * std::sin(a)}));
      }
    }
    rings.push_back(std::move(ring));
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    if (profile[r] == profile[r + 1]) continue;  // no band between identical rings
    const auto& lo = rings[r];
    const auto& hi = rings[r + 1];
    for (int s = 0; s < segments; ++s) {
      uint16_t a = lo[size_t(s)], b = lo[size_t(s) + 1], c = hi[size_t(s) + 1], d = hi[size_t(s)];
      if (a != b) Tri(m, a, b, c);
      if (c != d) Tri(m, a, c, d);
    }
  }
}

void Transform(MeshData& m, size_t from, Vec3 (*fn)(Vec3)) {
  for (size_t i = from; i < m.positions.size(); ++i) m.positions[i] = fn(m.positions[i]);
}

}  // namespace

MeshData BuildBox() {
  MeshData m;
  // Each face: its normal axis n and two in-plane axes u, v with u x v = n.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    Vec3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
    uint16_t a = Add(m, c - u - v), b = Add(m, c + u - v), d = Add(m, c + u + v), e = Add(m, c - u + v);
    Tri(m, a, b, d);
    Tri(m, a, d, e);
  }
  return m;
}

MeshData BuildSphere(int segments, int rings) {
  MeshData m;
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    float a = -kPi / 2 + kPi * float(r) / float(rings);
    profile.push_back({r == 0 || r == rings ? 0.0f : 0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  AddLathe(m, profile, segments);
  return m;
}

MeshData BuildCylinder(int segments, float radius, float halfLength) {
  MeshData m;
  AddLathe(m, {{0, -halfLength}, {radius, -halfLength}, {radius, halfLength}, {0, halfLength}}, segments);
  return m;
}

MeshData BuildCapsule(int segments, int capRings) {
  MeshData m;
  std::vector<Vec2> profile;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    float a = -kPi / 2 + (kPi / 2) * float(r) / float(capRings);
    profile.push_back({r == 0 ? 0.0f : 0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
  }
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    float a = (kPi / 2) * float(r) / float(capRings);
    profile.push_back({r == capRings ? 0.0f : 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  AddLathe(m, profile, segments);
  return m;
}

MeshData BuildPlane() {
  MeshData m;
  uint16_t a = Add(m, {-0.5f, 0, -0.5f}), b = Add(m, {-0.5f, 0, 0.5f}), c = Add(m, {0.5f, 0, 0.5f}),
           d = Add(m, {0.5f, 0, -0.5f});
  Tri(m, a, b, c);
  Tri(m, a, c, d);
  return m;
}

MeshData BuildDrum(int segments) {
  MeshData m;
  // Body with two raised rims, built about Y and then laid along X.
  AddLathe(m,
           {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.4f}, {0.44f, -0.4f}, {0.44f, 0.4f}, {0.5f, 0.4f},
            {0.5f, 0.5f}, {0, 0.5f}},
           segments);
  // Y -> X keeps the winding: (x, y, z) -> (y, -x, z) is a proper rotation.
  Transform(m, 0, [](Vec3 p) { return Vec3{p.y, -p.x, p.z}; });
  return m;
}

MeshData BuildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return BuildBox();
    case MeshKind::Sphere: return BuildSphere(12, 8);
    case MeshKind::Cylinder: return BuildCylinder(16, 0.5f, 1.0f);
    case MeshKind::Capsule: return BuildCapsule(12, 3);
    case MeshKind::Plane: return BuildPlane();
    case MeshKind::Drum: return BuildDrum(16);
    case MeshKind::Count: break;
  }
  return BuildBox();
}

}  // namespace eng::render
