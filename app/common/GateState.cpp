// The gates part of the state file: what each gate on the track says, what it does, and the
// rectangle it covers on screen, so a test can check the HUD keeps clear of it.
#include "app/common/GateState.h"

#include <algorithm>
#include <array>

#include "engine/math/Mat4.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/DoorController.h"
#include "game/player/PlayerMovementController.h"

namespace app {
namespace {

const char* StatName(game::DoorController::DoorType t) {
  switch (t) {
    case game::DoorController::DoorType::AttackSpeed: return "speed";
    case game::DoorController::DoorType::Width_Smasher: return "width";
    case game::DoorController::DoorType::Power_Smasher: return "power";
  }
  return "?";
}

// The screen box of every mesh drawn under the gate (panel and posts). False when a corner
// is not in front of the camera: such a box has no sensible rectangle.
struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool any = false;
  bool behind = false;
};

void AddMeshes(const eng::Camera& cam, eng::GameObject& o, const eng::Mat4& parentToWorld, ScreenBox& box) {
  if (!o.activeInHierarchy()) return;
  const eng::Transform& t = o.transform();
  const eng::Mat4 toWorld = parentToWorld * eng::Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  for (const auto& c : o.components()) {
    auto* mr = dynamic_cast<eng::MeshRenderer*>(c.get());
    if (!mr || !mr->enabled()) continue;
    const eng::Mat4 model = toWorld * eng::Mat4::TRS(mr->offset, eng::Quat::Identity(), mr->size);
    for (float dx : {-0.5f, 0.5f})
      for (float dy : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) {
          const eng::Vec3 s = cam.WorldToScreenPoint(model.TransformPoint({dx, dy, dz}));
          if (s.z <= cam.nearClipPlane) {
            box.behind = true;
            continue;
          }
          box.x0 = std::min(box.x0, s.x);
          box.y0 = std::min(box.y0, s.y);
          box.x1 = std::max(box.x1, s.x);
          box.y1 = std::max(box.y1, s.y);
          box.any = true;
        }
  }
  for (eng::Transform* child : t.children()) AddMeshes(cam, child->gameObject(), toWorld, box);
}

eng::Mat4 ParentToWorld(const eng::Transform& t) {
  return t.parent() ? t.parent()->localToWorld() : eng::Mat4::Identity();
}

void Collect(eng::GameObject& o, const eng::Camera* cam, float runnerZ, eng::Json& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* door = o.GetComponent<game::DoorController>(); door && door->isActiveAndEnabled()) {
    eng::Json g;
    g["path"] = o.path();
    g["label"] = door->GetTypeText() ? door->GetTypeText()->text : std::string();
    g["value"] = door->GetValueText() ? door->GetValueText()->text : std::string();
    g["stat"] = StatName(door->GetDoorType());
    g["adds"] = door->IsAddition();
    g["change"] = door->GetChangeVal();
    const eng::Vec3 p = o.transform().position();
    g["position"] = eng::Json::Array({p.x, p.y, p.z});
    g["ahead"] = p.z - runnerZ;
    g["screenRect"] = nullptr;
    if (cam) {
      ScreenBox box;
      AddMeshes(*cam, o, ParentToWorld(o.transform()), box);
      if (box.any && !box.behind) g["screenRect"] = eng::Json::Array({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
    }
    out.PushBack(std::move(g));
  }
  for (eng::Transform* c : o.transform().children()) Collect(c->gameObject(), cam, runnerZ, out);
}

}  // namespace

eng::Json GatesSeen(eng::World& world) {
  eng::Json gates = eng::Json::Array();
  const eng::Camera* cam = eng::Camera::Main(world);
  float runnerZ = 0;
  if (auto* pm = game::PlayerMovementController::Instance) runnerZ = pm->transform().position().z;
  for (eng::Transform* r : world.roots()) Collect(r->gameObject(), cam, runnerZ, gates);
  return gates;
}

}  // namespace app
