// The marks on the track besides the gates: the finish banner and the warnings of a growing
// crowd, where they are on screen, so tests can check nothing hides them or is hidden by them.
#include "app/common/TrackMarksState.h"

#include "app/common/ScreenBox.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/EnemySpawnCountChanger.h"
#include "game/flow/FinishController.h"
#include "game/player/PlayerMovementController.h"

namespace app {
namespace {

float RunnerZ() {
  auto* pm = game::PlayerMovementController::Instance;
  return pm ? pm->transform().position().z : 0.0f;
}

template <class C>
void FindAll(eng::GameObject& o, std::vector<C*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.GetComponent<C>(); c && c->isActiveAndEnabled()) out.push_back(c);
  for (eng::Transform* child : o.transform().children()) FindAll(child->gameObject(), out);
}

}  // namespace

eng::Json FinishBannerSeen(eng::World& world) {
  std::vector<game::FinishController*> finishes;
  for (eng::Transform* r : world.roots()) FindAll(r->gameObject(), finishes);
  if (finishes.empty()) return nullptr;
  eng::GameObject& line = finishes.front()->gameObject();
  eng::Json b;
  b["ahead"] = line.transform().position().z - RunnerZ();
  b["screenRect"] = nullptr;
  if (const eng::Camera* cam = eng::Camera::Main(world)) {
    // Each text of the line with the board it is written on (its parent's meshes).
    std::vector<eng::Text3D*> texts;
    FindAll(line, texts);
    ScreenBox box;
    for (const eng::Text3D* t : texts) {
      AddText(*cam, *t, t->transform().localToWorld(), box);
      if (const eng::Transform* board = t->transform().parent(); board && board != &line.transform())
        for (const auto& c : board->gameObject().components())
          if (dynamic_cast<const eng::MeshRenderer*>(c.get())) {
            AddMeshes(*cam, board->gameObject(), ParentToWorld(*board), box);
            break;
          }
    }
    b["screenRect"] = box.AsJson();
  }
  return b;
}

eng::Json WaveWarningsSeen(eng::World& world) {
  eng::Json out = eng::Json::Array();
  std::vector<game::EnemySpawnCountChanger*> raisers;
  for (eng::Transform* r : world.roots()) FindAll(r->gameObject(), raisers);
  const eng::Camera* cam = eng::Camera::Main(world);
  const float runnerZ = RunnerZ();
  for (game::EnemySpawnCountChanger* raiser : raisers) {
    std::vector<eng::Text3D*> texts;
    FindAll(raiser->gameObject(), texts);
    for (const eng::Text3D* t : texts) {
      if (t->color.a <= 0) continue;  // not shown yet: the runner is still far
      eng::Json w;
      w["path"] = t->gameObject().path();
      w["text"] = t->text;
      const eng::Vec3 p = t->transform().position();
      w["ahead"] = p.z - runnerZ;
      ScreenBox box;
      if (cam) AddText(*cam, *t, t->transform().localToWorld(), box);
      w["screenRect"] = box.AsJson();
      out.PushBack(std::move(w));
    }
  }
  return out;
}

}  // namespace app
