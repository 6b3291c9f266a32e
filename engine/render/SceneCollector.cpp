/*
 * Walks the object tree depth first and turns its components into draw items. Collect resets the
 * output, lets Visit push meshes, shadows, 3D text and particles as it meets them, then fills in
 * the camera. The UI comes last: Visit merely gathers canvases, whose graphics become UiDraws once
 * the canvases are sorted. The working lists are members reused between calls, so one collector
 * must not run two Collects at once.
 */
#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/TextLayout.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/ParticleLook.h"
#include "engine/visual/SceneLook.h"
#include "engine/visual/Text3D.h"

namespace eng::render {
namespace {

Vec3 Translation(const Mat4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// Length of one basis vector of the matrix, which is the scale along that axis with parent scales
// included.
float AxisLength(const Mat4& m, int axis) {
  return Length(Vec3{m.m[axis][0], m.m[axis][1], m.m[axis][2]});
}

void AddParticles(const ParticleSystem& system, const ParticleLook* look, RenderList& out) {
  ParticleShape shape = look && look->shape == ParticleLook::Shape::Flake ? ParticleShape::Flake
                                                                          : ParticleShape::Cube;
  float spin = look ? look->spinSpeed : 360.0f;
  int index = 0;
  // 73 shares no factor with 360, so the first 360 slots get distinct start angles. Slot 2 starts
  // at 146; at age 0.5 with spin 360, `a` is 326.
  for (const Particle& p : system.particles()) {
    // Each particle tumbles from its own start angle, fixed by its slot, so frames agree.
    float seed = float((index++ * 73) % 360);
    float a = seed + p.age * spin;
    out.particles.push_back({system.WorldPosition(p), p.size, p.color, {a, a * 0.7f + seed, a * 0.3f}, shape});
  }
}

// Pixels per canvas unit of one element, its own scale (a punched button) included.
float PixelsPerUnit(const RectTransform& rt, const Rect& screen, const Canvas* canvas) {
  // Height decides, width steps in when the height is near zero, and the canvas scale when both
  // are. An element 50 units high covering 100 pixels gives 2.
  Rect local = rt.rect();
  if (local.height > 1e-4f) return screen.height / local.height;
  if (local.width > 1e-4f) return screen.width / local.width;
  return canvas ? canvas->scale() : 1.0f;
}

}  // namespace

void FitTextToRect(UiDraw& d) {
  // The outline reaches past the glyphs on both sides, and a glyph's ink a little past its
  // advance.
  const float room = 0.96f * (d.rect.width - 2 * d.outlineWidth);
  // With no room left inside the outline there is no usable ratio, so the text keeps its size.
  if (room <= 0 || d.fontSize <= 0) return;
  const float width = MeasureText(BuiltInFont(), d.text, d.fontSize);
  if (width <= room) return;
  // In a rect 200 wide with outline 4, room is 184.32; a text measuring 368.64 gets k = 0.5, so
  // font size 40 becomes 20 and the outline 2.
  const float k = room / width;
  d.fontSize *= k;
  d.outlineWidth *= k;
}

namespace {

void AddGraphic(const Graphic& g, RenderList& out) {
  const RectTransform* rt = g.rectTransform();
  // Zero alpha drops a text's outline as well, whatever the outline's own alpha.
  if (!rt || g.color.a <= 0) return;
  Rect screen = rt->screenRect();
  float k = PixelsPerUnit(*rt, screen, rt->canvas());
  UiDraw d;
  d.rect = screen;
  d.color = g.color;
  if (auto* image = dynamic_cast<const UIImage*>(&g)) {
    d.kind = UiDraw::Kind::Shape;
    d.cornerRadius = image->cornerRadius * k;
    d.fillAmount = image->fillAmount();
    // The cast goes by number, so both enums must keep their values in step.
    d.fillMethod = FillMethod(int(image->fillMethod));
    d.fillFromEnd = image->fillFromEnd;
  } else if (auto* text = dynamic_cast<const UIText*>(&g)) {
    if (text->text.empty()) return;
    d.kind = UiDraw::Kind::Text;
    d.text = text->text;
    d.fontSize = text->fontSize * k;
    d.align = text->alignment;
    d.outlineColor = text->outlineColor;
    d.outlineWidth = text->outlineWidth * k;
    // Must follow the scaling by k: the rect is already in pixels, and the fit compares font size
    // and outline with it.
    if (text->shrinkToFit) FitTextToRect(d);
  } else {
    return;
  }
  out.ui.push_back(std::move(d));
}

}  // namespace

void SceneCollector::Collect(World& world, RenderList& out, int width, int height) {
  out.Clear();
  // Reset before the walk, because Visit reads the ground height from here for shadows met before
  // any SceneLook.
  out.look = Look{};
  lookFound_ = false;
  canvases_.clear();
  for (Transform* root : world.roots()) Visit(root->gameObject(), Mat4::Identity(), out);

  if (Camera* cam = Camera::Main(world)) {
    out.camera.view = cam->viewMatrix();
    out.camera.projection = cam->projectionMatrix();
    out.camera.position = cam->transform().position();
  } else {
    // No camera: a plain view from behind and above the origin, so the scene still shows.
    Vec3 eye{0, 10, -12};
    Quat rot = Quat::LookRotation(Vec3{0, 0, 10} - eye);
    out.camera.view = Mat4::View(eye, rot);
    // Only this fallback uses width and height; a zero height divides by 1 instead.
    out.camera.projection = Mat4::Perspective(60, float(width) / float(height > 0 ? height : 1), 0.3f, 500);
    out.camera.position = eye;
  }

  // Canvases in sorting order (ties keep scene order); an element is drawn once even when
  // an outer canvas lists the graphics of a nested one.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  drawn_.clear();
  for (const Canvas* canvas : canvases_) {
    graphics_.clear();
    canvas->CollectGraphics(graphics_);
    for (const Graphic* g : graphics_) {
      // A graphic listed by several canvases is drawn at its first place in sorted order, so the
      // lowest canvas wins.
      if (std::find(drawn_.begin(), drawn_.end(), g) != drawn_.end()) continue;
      drawn_.push_back(g);
      AddGraphic(*g, out);
    }
  }
}

void SceneCollector::Visit(GameObject& object, const Mat4& parentToWorld, RenderList& out) {
  // Returning here skips the whole subtree, not just this object.
  if (!object.activeInHierarchy() || object.destroyPending()) return;
  const Transform& t = object.transform();
  Mat4 toWorld = parentToWorld * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());

  const ParticleSystem* particles = nullptr;
  const ParticleLook* particleLook = nullptr;
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    Component* raw = c.get();
    if (auto* mr = dynamic_cast<MeshRenderer*>(raw)) {
      // Offset and size shape this mesh alone; children inherit toWorld without them.
      MeshInstance m{mr->mesh, toWorld * Mat4::TRS(mr->offset, Quat::Identity(), mr->size), mr->color};
      (mr->transparent ? out.transparent : out.opaque).push_back(m);
      if (mr->blobShadow) {
        Vec3 p = Translation(m.model);
        // The disc lies flat, so height scale is ignored and the wider of x and z counts: scale
        // (2, 1, 3) with radius 0.5 gives 1.5.
        float scale = std::max(AxisLength(toWorld, 0), AxisLength(toWorld, 2));
        out.shadows.push_back({{p.x, out.look.groundHeight, p.z}, mr->shadowRadius * scale, 0.4f});
      }
    } else if (auto* text = dynamic_cast<Text3D*>(raw)) {
      if (!text->text.empty()) {
        float size = text->size, outline = text->outlineWidth;
        if (text->maxWidth > 0 && size > 0) {
          const float width = MeasureText(BuiltInFont(), text->text, size) + 2 * outline;
          if (width > text->maxWidth) {
            // Text and outline shrink together: 3.8 wide plus 0.1 of outline per side is 4, so a
            // maxWidth of 3 scales both by 0.75.
            size *= text->maxWidth / width;
            outline *= text->maxWidth / width;
          }
        }
        out.texts3d.push_back({text->text, toWorld, size, text->color, text->alignment, text->outlineColor, outline});
      }
    } else if (auto* look = dynamic_cast<SceneLook*>(raw)) {
      // The first enabled look in walk order wins; later ones are ignored.
      if (!lookFound_) {
        lookFound_ = true;
        float ground = look->groundHeight;
        out.look = look->look();
        // Shadows collected before the look was found lie at the default ground height.
        for (BlobShadow& s : out.shadows) s.position.y = ground;
      }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(raw)) {
      particles = ps;
    } else if (auto* pl = dynamic_cast<ParticleLook*>(raw)) {
      particleLook = pl;
    } else if (auto* canvas = dynamic_cast<Canvas*>(raw)) {
      canvases_.push_back(canvas);
    }
  }
  // Waits until the loop ends, since the ParticleLook may come after its ParticleSystem in the
  // component list.
  if (particles) AddParticles(*particles, particleLook, out);

  for (Transform* child : t.children()) Visit(child->gameObject(), toWorld, out);
}

}  // namespace eng::render
