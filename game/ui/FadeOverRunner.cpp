#include "game/ui/FadeOverRunner.h"

#include <algorithm>
#include <memory>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mat4.h"
#include "engine/physics/Collider.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/MeshBox.h"

namespace game {

ENG_REGISTER_COMPONENT(FadeOverRunner);

namespace {

struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool behindEye = false;  // a corner behind the camera: the box on the screen says nothing
};

void Add(ScreenBox& b, const eng::CameraProjection& cam, eng::Vec3 world) {
  const eng::Vec3 s = cam.WorldToScreenPoint(world);
  b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y), b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
  b.behindEye = b.behindEye || s.z <= 0;
}

// Rays from the camera through a grid over where a mesh and the runner's box meet on the screen:
// spread over that overlap, not over the runner, so a small mesh (a drum just thrown, still
// growing) is looked at as closely as a big one.
constexpr int kRaysAcross = 5, kRaysUp = 5;
// The runner's collider grown by this much on every side: its head, arms and pack stand out of
// it, and a thing that moves fast (an enemy thrown over it) is better faded a frame early than
// a frame late.
constexpr float kAroundRunner = 0.3f;

// What every fade looks at in a frame, the same for all of them: the main camera and the
// runner's box, on the screen and in the world. Made by the first fade that needs it in a
// frame; a crowd of fades would otherwise each look up the camera, walk its transform and
// project the runner's box again.
struct RunnerInView : eng::Service {
  explicit RunnerInView(eng::World&) {}
  uint64_t frame = ~uint64_t(0);
  bool seen = false;  // a camera and a runner with a body, the runner in front of the camera
  eng::CameraProjection cam;
  ScreenBox onScreen;
  MeshBox box{eng::Mat4::Identity()};
};

// The meshes' model matrices as the renderer builds them: each transform's own position,
// rotation and scale from the root down, then the mesh's offset and size (not the transform's
// lossy scale, which is off for a rolling drum squeezed by its spring). Each transform's part
// is worked out once for all of them: an enemy's six meshes hang from one body.
class ModelMatrices {
 public:
  eng::Mat4 Of(const eng::MeshRenderer& mesh) {
    return ToWorld(&mesh.transform()) * eng::Mat4::TRS(mesh.offset, eng::Quat::Identity(), mesh.size);
  }

 private:
  eng::Mat4 ToWorld(const eng::Transform* t) {
    if (!t) return eng::Mat4::Identity();
    for (size_t i = 0; i < count_; ++i)
      if (known_[i].transform == t) return known_[i].toWorld;
    const eng::Mat4 m = ToWorld(t->parent()) * eng::Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    if (count_ < known_.size()) known_[count_++] = {t, m};
    return m;
  }
  struct Known {
    const eng::Transform* transform = nullptr;
    eng::Mat4 toWorld;
  };
  std::array<Known, 16> known_{};
  size_t count_ = 0;
};

const RunnerInView* LookAtRunner(eng::World& world, const PlayerMovementController& runner) {
  RunnerInView& v = world.Get<RunnerInView>();
  if (v.frame == world.time().frameCount) return v.seen ? &v : nullptr;
  v.frame = world.time().frameCount;
  v.seen = false;
  const eng::Camera* cam = eng::Camera::Main(world);
  const auto* body = runner.gameObject().GetComponent<eng::BoxCollider>();
  if (!cam || !body) return nullptr;
  v.cam = cam->Projection();
  const eng::Box3 b = body->bounds();
  const eng::Vec3 lo = b.min() - eng::Vec3{kAroundRunner, 0, kAroundRunner};
  const eng::Vec3 hi = b.max() + eng::Vec3{kAroundRunner, kAroundRunner, kAroundRunner};
  v.onScreen = {};
  for (int i = 0; i < 8; ++i) Add(v.onScreen, v.cam, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  if (v.onScreen.behindEye) return nullptr;  // the camera inside the runner: nothing stands before it
  v.box = MeshBox(eng::Mat4::TRS((lo + hi) * 0.5f, eng::Quat::Identity(), hi - lo));
  v.seen = true;
  return &v;
}

}  // namespace

void FadeOverRunner::Reflect(eng::TypeBuilder<FadeOverRunner>& t) {
  t.Field("renderers", &FadeOverRunner::renderers)
      .Field("texts", &FadeOverRunner::texts)
      .Field("fadedAlpha", &FadeOverRunner::fadedAlpha)
      .Field("fadeSeconds", &FadeOverRunner::fadeSeconds)
      .Field("reach", &FadeOverRunner::reach);
}

void FadeOverRunner::AddOverAllMeshes(eng::GameObject& o) {
  if (o.GetComponent<FadeOverRunner>()) return;
  auto fade = std::make_unique<FadeOverRunner>();
  // The meshes are known before the fade is attached: it reads their own colours as it is created.
  o.GetComponentsInChildren(fade->renderers, true);
  o.AddComponent(std::move(fade));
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
  const RunnerInView* view = LookAtRunner(world(), *runner);
  if (!view) return false;
  const eng::CameraProjection& cam = view->cam;
  const ScreenBox& theirs = view->onScreen;
  ModelMatrices models;
  for (size_t i = 0; i < renderers.size() && i < kMostRenderers; ++i) {
    const eng::MeshRenderer* mr = renderers[i];
    if (!mr || !mr->enabled() || !mr->gameObject().activeInHierarchy()) continue;  // an enemy's splash before it dies
    const eng::Mat4 model = models.Of(*mr);
    ScreenBox mine;
    for (int c = 0; c < 8; ++c) Add(mine, cam, model.TransformPoint({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f}));
    // On the screen first (cheap, and it rules out most of a crowd behind the runner), then
    // with rays: a block the runner stands in is nearer than its legs and farther than its
    // head, and only a ray tells which. A mesh reaching behind the camera has no box on the
    // screen: the rays then go over all of the runner's.
    ScreenBox over = theirs;
    if (!mine.behindEye) {
      over = {std::max(mine.x0, theirs.x0), std::max(mine.y0, theirs.y0), std::min(mine.x1, theirs.x1),
              std::min(mine.y1, theirs.y1)};
      if (over.x0 >= over.x1 || over.y0 >= over.y1) continue;
    }
    const MeshBox box(model);
    for (int col = 0; col < kRaysAcross; ++col)
      for (int row = 0; row < kRaysUp; ++row) {
        const float x = over.x0 + (float(col) + 0.5f) / kRaysAcross * (over.x1 - over.x0);
        const float y = over.y0 + (float(row) + 0.5f) / kRaysUp * (over.y1 - over.y0);
        const eng::Vec3 dir = cam.ScreenToWorldPoint({x, y, 1}) - cam.eye;
        float in = 0, out = 0;
        if (!view->box.Span(cam.eye, dir, in, out)) continue;
        // Nearer than the far side of the runner's box: over some part of the runner.
        const float t = box.Hit(cam.eye, dir);
        if (t >= 0 && t < out) return true;
      }
  }
  return false;
}

void FadeOverRunner::OnLateFrame() {
  if (CoversRunner()) {
    if (alpha_ != fadedAlpha) Apply(fadedAlpha);
    return;
  }
  if (alpha_ == 1) return;
  const float step = fadeSeconds > 0 ? world().time().deltaTime * (1 - fadedAlpha) / fadeSeconds : 1.0f;
  Apply(std::min(1.0f, alpha_ + step));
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
