#pragma once
// The screen rectangles of the level's gates, for the view tests: each gate's trigger box
// projected through the main camera (pixels, origin bottom-left), with how far ahead of the
// runner it stands.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/view/Camera.h"
#include "game/combat/DoorController.h"
#include "game/player/PlayerMovementController.h"

namespace viewtest {

struct GateRect {
  std::string name;
  float ahead = 0;  // gate z less runner z
  float x = 0, y = 0, w = 0, h = 0;
};

inline std::vector<GateRect> GateRects(eng::World& world, const nlohmann::json& /*state*/) {
  std::vector<GateRect> out;
  const eng::Camera* cam = eng::Camera::Main(world);
  auto* runner = game::PlayerMovementController::Instance;
  if (!cam || !runner) return out;
  const float runnerZ = runner->transform().position().z;
  std::vector<game::DoorController*> doors;
  for (eng::Transform* r : world.roots()) r->gameObject().GetComponentsInChildren(doors);
  for (const game::DoorController* d : doors) {
    const auto* box = d->gameObject().GetComponent<eng::BoxCollider>();
    if (!box || !d->isActiveAndEnabled()) continue;
    const eng::Box3 b = box->bounds();
    const eng::Vec3 lo = b.min(), hi = b.max();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool behindCamera = false;
    for (int i = 0; i < 8; ++i) {
      const eng::Vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      const eng::Vec3 s = cam->WorldToScreenPoint(c);
      if (s.z <= 0) behindCamera = true;
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    if (behindCamera) continue;
    out.push_back({d->gameObject().path(), d->transform().position().z - runnerZ, x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

}  // namespace viewtest
