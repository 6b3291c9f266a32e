/*
 * Estimates how much of the runner is in view by casting rays at boxes instead of reading pixels.
 * Measure gathers the active meshes into two lists, the runner's and the others, and projects them
 * to get the runner's screen rectangle and the boxes that may lie over it. It then sends a grid of
 * rays through that rectangle: a ray counts when it hits a runner box, and counts as hidden when
 * another box is hit sooner. Both public functions go through Measure and differ in what they
 * report about the hiders.
 */
#include "game/ui/RunnerVisibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mat4.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/MeshBox.h"

namespace game {
namespace {

// A mesh as the renderer places it, with its world bounds and what it hides.
struct Part {
  MeshBox box;
  eng::Vec3 lo, hi;   // its world bounds
  const eng::GameObject* owner = nullptr;
  float opacity = 1;  // as drawn
  int hides = 0;      // grid points it hides
};

// A mesh with this much opacity or more hides what is behind it.
constexpr float kOpaqueEnough = 0.8f;
// The grid laid over the runner's screen box, columns by rows.
constexpr int kColumns = 24, kRows = 48;

Part MakePart(const eng::Mat4& model, const eng::MeshRenderer& mesh) {
  Part p{MeshBox(model), {1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}, &mesh.gameObject(),
         mesh.transparent ? mesh.color.a : 1.0f};
  // Bits 0, 1 and 2 of i choose the side on X, Y and Z, so 5 is the corner at +X, -Y, +Z. The
  // inverted starting bounds let the first corner set both lo and hi.
  for (int i = 0; i < 8; ++i) {
    const eng::Vec3 c = model.TransformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    p.lo = {std::min(p.lo.x, c.x), std::min(p.lo.y, c.y), std::min(p.lo.z, c.z)};
    p.hi = {std::max(p.hi.x, c.x), std::max(p.hi.y, c.y), std::max(p.hi.z, c.z)};
  }
  return p;
}

struct Scene {
  std::vector<Part> runner, others;
};

void Gather(eng::GameObject& o, const eng::Mat4& parentToWorld, const eng::GameObject* runner, bool inRunner, Scene& out) {
  // Returning here drops the whole subtree, not just this object.
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  const eng::Transform& t = o.transform();
  const eng::Mat4 toWorld = parentToWorld * eng::Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  // Handed down to the children, so every mesh below the runner's object counts as the runner.
  inRunner = inRunner || &o == runner;
  for (const auto& c : o.components()) {
    const auto* mr = dynamic_cast<const eng::MeshRenderer*>(c.get());
    if (!mr || !mr->enabled() || mr->mesh == eng::MeshKind::Plane) continue;
    // Only other objects are judged by opacity; a see-through mesh of the runner still belongs to
    // its outline.
    if (!inRunner && mr->transparent && mr->color.a < kOpaqueEnough) continue;
    const Part p = MakePart(toWorld * eng::Mat4::TRS(mr->offset, eng::Quat::Identity(), mr->size), *mr);
    (inRunner ? out.runner : out.others).push_back(p);
  }
  for (eng::Transform* child : t.children()) Gather(child->gameObject(), toWorld, runner, inRunner, out);
}

struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool inFront = true;
};

ScreenBox Project(const eng::Camera& cam, const Part& p) {
  ScreenBox b;
  for (int i = 0; i < 8; ++i) {
    const eng::Vec3 s = cam.WorldToScreenPoint({i & 1 ? p.hi.x : p.lo.x, i & 2 ? p.hi.y : p.lo.y, i & 4 ? p.hi.z : p.lo.z});
    // One corner at or behind the camera makes the projected rectangle meaningless, so the callers
    // check this flag before relying on it.
    if (s.z <= 0) b.inFront = false;
    b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y), b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
  }
  return b;
}

float Measure(eng::World& world, std::vector<RunnerCover>* covers) {
  const eng::Camera* cam = eng::Camera::Main(world);
  const auto* mover = PlayerMovementController::Instance;
  if (!cam || !mover) return 1;
  Scene scene;
  for (eng::Transform* r : world.roots()) Gather(r->gameObject(), eng::Mat4::Identity(), &mover->gameObject(), false, scene);
  if (scene.runner.empty()) return 1;

  ScreenBox outline;
  for (const Part& p : scene.runner) {
    const ScreenBox b = Project(*cam, p);
    if (!b.inFront) return 1;
    outline.x0 = std::min(outline.x0, b.x0), outline.y0 = std::min(outline.y0, b.y0);
    outline.x1 = std::max(outline.x1, b.x1), outline.y1 = std::max(outline.y1, b.y1);
  }
  // Only what stands over the runner's screen box can hide it.
  std::vector<Part*> over;
  for (Part& p : scene.others) {
    const ScreenBox b = Project(*cam, p);
    // A box that reaches behind the camera cannot be ruled out by its rectangle, so it stays a
    // candidate for the rays.
    const bool apart = b.inFront && (b.x1 < outline.x0 || b.x0 > outline.x1 || b.y1 < outline.y0 || b.y0 > outline.y1);
    if (!apart) over.push_back(&p);
  }

  const eng::Vec3 eye = cam->transform().position();
  int covered = 0, seen = 0;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      // Samples sit at cell centres: across a rectangle 240 wide, the first column is 5 from the
      // left edge and the second 15.
      const float x = outline.x0 + (float(col) + 0.5f) / kColumns * (outline.x1 - outline.x0);
      const float y = outline.y0 + (float(row) + 0.5f) / kRows * (outline.y1 - outline.y0);
      const eng::Vec3 far = cam->ScreenToWorldPoint({x, y, 1});
      // Left unnormalised: all boxes are tested with this same dir, so their t values compare
      // directly.
      const eng::Vec3 dir = far - eye;
      float runnerAt = 1e30f;
      for (const Part& p : scene.runner) {
        const float t = p.box.Hit(eye, dir);
        if (t >= 0) runnerAt = std::min(runnerAt, t);
      }
      if (runnerAt > 1e29f) continue;  // past the runner's outline
      ++covered;
      bool hidden = false;
      for (Part* p : over) {
        const float t = p->box.Hit(eye, dir);
        if (t >= 0 && t < runnerAt) {
          hidden = true;
          ++p->hides;
          // One hider settles the fraction, but the cover list needs a count for each, so with
          // covers the loop goes on.
          if (!covers) break;
        }
      }
      if (!hidden) ++seen;
    }
  if (covers) {
    covers->clear();
    for (const Part* p : over) {
      if (p->hides == 0) continue;
      auto same = std::find_if(covers->begin(), covers->end(), [&](const RunnerCover& c) { return c.object == p->owner; });
      // An object with several meshes gets one entry, which keeps the opacity of the first of them
      // found here.
      if (same == covers->end()) same = covers->insert(covers->end(), {p->owner, 0, p->opacity});
      // Meshes of one object add up: hiding 30 and 20 of 100 covered points gives 0.5. A point
      // hidden by both is counted twice, so this is not a strict fraction.
      same->share += float(p->hides) / float(std::max(covered, 1));
    }
    // Stable, so objects with equal shares keep the order they were gathered in.
    std::stable_sort(covers->begin(), covers->end(), [](const RunnerCover& a, const RunnerCover& b) { return a.share > b.share; });
  }
  return covered > 0 ? float(seen) / float(covered) : 1;
}

}  // namespace

float RunnerVisibleFraction(eng::World& world, std::string* hiddenMostBy) {
  // Without a path to report, Measure can stop each ray at its first hider.
  if (!hiddenMostBy) return Measure(world, nullptr);
  std::vector<RunnerCover> covers;
  const float seen = Measure(world, &covers);
  *hiddenMostBy = covers.empty() ? std::string() : covers.front().object->path();
  return seen;
}

float RunnerVisibleFraction(eng::World& world, std::vector<RunnerCover>& covers) { return Measure(world, &covers); }

}  // namespace game
