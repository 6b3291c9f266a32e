// The gates part of the state file: what each gate on the track says, what it does, and the
// rectangle it covers on screen, so a test can check the HUD keeps clear of it.
#include "app/common/GateState.h"

#include "app/common/ScreenBox.h"
#include "engine/view/Camera.h"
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

eng::Mat4 WorldOf(const eng::Text3D& t) { return t.transform().localToWorld(); }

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
    g["textRect"] = nullptr;
    if (cam) {
      ScreenBox box;
      AddMeshes(*cam, o, ParentToWorld(o.transform()), box);
      g["screenRect"] = box.AsJson();
      // Where its label and value are written: what a warning in front of it must not cover.
      ScreenBox texts;
      for (const eng::Text3D* t : {door->GetTypeText(), door->GetValueText()})
        if (t) AddText(*cam, *t, WorldOf(*t), texts);
      g["textRect"] = texts.AsJson();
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
