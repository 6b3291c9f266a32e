#include "game/ui/FadeOverRunner.h"

#include <algorithm>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mat4.h"
#include "engine/physics/Collider.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/player/PlayerMovementController.h"

namespace game {

ENG_REGISTER_COMPONENT(FadeOverRunner);

namespace {

struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  float nearest = 1e30f;  // the least distance in front of the camera
};

void Add(ScreenBox& b, const eng::Camera& cam, eng::Vec3 world) {
  const eng::Vec3 s = cam.WorldToScreenPoint(world);
  b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y), b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
  b.nearest = std::min(b.nearest, s.z);
}

// The unit box of a mesh, as the renderer places it, onto the screen.
void AddMesh(ScreenBox& b, const eng::Camera& cam, const eng::MeshRenderer& mr) {
  const eng::Mat4 model = mr.transform().localToWorld() * eng::Mat4::TRS(mr.offset, eng::Quat::Identity(), mr.size);
  for (int i = 0; i < 8; ++i)
    Add(b, cam, model.TransformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
}

}  // namespace

void FadeOverRunner::Reflect(eng::TypeBuilder<FadeOverRunner>& t) {
  t.Field("renderers", &FadeOverRunner::renderers)
      .Field("texts", &FadeOverRunner::texts)
      .Field("fadedAlpha", &FadeOverRunner::fadedAlpha)
      .Field("fadeSeconds", &FadeOverRunner::fadeSeconds)
      .Field("reach", &FadeOverRunner::reach);
}

void FadeOverRunner::OnCreated() {
  for (size_t i = 0; i < renderers.size() && i < kMostRenderers; ++i) {
    ownAlpha_[i] = renderers[i] ? renderers[i]->color.a : 1;
    ownTransparent_[i] = renderers[i] && renderers[i]->transparent;
  }
  for (size_t i = 0; i < texts.size() && i < kMostTexts; ++i) {
    ownTextAlpha_[i] = texts[i] ? texts[i]->color.a : 1;
    ownOutlineAlpha_[i] = texts[i] ? texts[i]->outlineColor.a : 1;
  }
}

// A thrown copy starts solid, wherever its last use left it.
void FadeOverRunner::OnEnabled() { Apply(1); }

bool FadeOverRunner::CoversRunner() const {
  // Most of a crowd is out of reach: that is told from two positions, before the camera and
  // the runner's box are looked up.
  const auto* runner = PlayerMovementController::Instance;
  if (!runner) return false;
  // The meshes' own place: a smasher's root stays where it was thrown while its body rolls.
  const eng::Transform& at = !renderers.empty() && renderers[0] ? renderers[0]->transform() : transform();
  const float behind = runner->transform().position().z - at.position().z;
  if (behind < -1 || behind > reach) return false;
  const eng::Camera* cam = eng::Camera::Main();
  const auto* body = runner->gameObject().GetComponent<eng::BoxCollider>();
  if (!cam || !body) return false;
  ScreenBox mine;
  for (const eng::MeshRenderer* mr : renderers)
    if (mr) AddMesh(mine, *cam, *mr);
  ScreenBox theirs;
  const eng::Box3 b = body->bounds();
  const eng::Vec3 lo = b.min(), hi = b.max();
  for (int i = 0; i < 8; ++i) Add(theirs, *cam, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  if (mine.nearest <= 0 || mine.nearest >= theirs.nearest) return false;
  return mine.x0 < theirs.x1 && theirs.x0 < mine.x1 && mine.y0 < theirs.y1 && theirs.y0 < mine.y1;
}

void FadeOverRunner::OnLateFrame() {
  const float target = CoversRunner() ? fadedAlpha : 1.0f;
  const float step = fadeSeconds > 0 ? world().time().deltaTime * (1 - fadedAlpha) / fadeSeconds : 1.0f;
  const float next = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
  if (next != alpha_) Apply(next);
}

void FadeOverRunner::Apply(float alpha) {
  alpha_ = alpha;
  for (size_t i = 0; i < renderers.size() && i < kMostRenderers; ++i) {
    eng::MeshRenderer* mr = renderers[i];
    if (!mr) continue;
    mr->color.a = ownAlpha_[i] * alpha;
    mr->transparent = ownTransparent_[i] || alpha < 1;
  }
  for (size_t i = 0; i < texts.size() && i < kMostTexts; ++i) {
    if (eng::Text3D* text = texts[i]) {
      text->color.a = ownTextAlpha_[i] * alpha;
      text->outlineColor.a = ownOutlineAlpha_[i] * alpha;
    }
  }
}

}  // namespace game
