/*
 * Keeps a root canvas stretched over the screen and gathers the graphics below it. OnCreated() and
 * later Refresh() calls turn the screen size into a scale, place the object's transform and, only
 * when size or scale differ from the applied values, resize the rect and lay out the tree again.
 * While enabled, a root canvas is listed with the EventSystem, which refreshes it and asks it for
 * its graphics.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

namespace {

void RelayoutTree(Transform& t) {
  for (Transform* child : t.children()) {
    if (auto* r = child->gameObject().GetComponent<RectTransform>()) r->Relayout();
    RelayoutTree(*child);
  }
}

// Depth-first, an object's own graphics before its children's, which gives the draw order. With
// activeOnly an inactive object cuts off its whole subtree; without it, disabled components are
// collected too.
void Collect(const GameObject& o, std::vector<Graphic*>& out, bool activeOnly) {
  if (activeOnly && !o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()))
      if (!activeOnly || g->isActiveAndEnabled()) out.push_back(g);
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), out, activeOnly);
}

}  // namespace

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  float s = 1;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
    s = scaleFactor;
  } else if (screenWidth > 0 && screenHeight > 0 && referenceResolution.x > 0 &&
             referenceResolution.y > 0) {
    // Blend in log space, so matching halfway between a twice-as-wide and a half-as-tall
    // screen gives 1, not 1.25.
    float logW = std::log2(float(screenWidth) / referenceResolution.x);
    float logH = std::log2(float(screenHeight) / referenceResolution.y);
    // At 1080x2400 with a 1080x1920 reference and a match of 0.5, the ratios are 1 and 1.25, so
    // the scale is the square root of 1.25, about 1.118.
    s = std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
  }
  // A zero or broken scale would collapse the UI and divide by zero in the layout.
  return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

RectTransform* Canvas::rectTransform() const {
  return rect_ ? rect_ : gameObject().GetComponent<RectTransform>();
}

// The search starts at the parent, because starting here would find this canvas itself.
bool Canvas::nested() const {
  GameObject* parent = gameObject().parentObject();
  return parent && parent->GetComponentInParent<Canvas>() != nullptr;
}

void Canvas::Refresh(bool force) {
  if (nested()) return;
  if (!rect_) rect_ = gameObject().GetComponent<RectTransform>();
  if (!rect_) rect_ = gameObject().AddComponent<RectTransform>();
  const Input& in = world().input();
  int w = in.screenWidth(), h = in.screenHeight();
  float s = ScaleFor(w, h);

  // Kept over the screen every time: nothing else should move the canvas.
  Transform& t = transform();
  t.SetPosition({float(w) * 0.5f, float(h) * 0.5f, 0});
  t.SetRotation(Quat::Identity());
  t.SetLocalScale({s, s, 1});

  bool changed = force || w != appliedWidth_ || h != appliedHeight_ || s != appliedScale_;
  if (!changed) return;
  appliedWidth_ = w;
  appliedHeight_ = h;
  appliedScale_ = s;
  rect_->SetAnchors({0, 0}, {0, 0});
  rect_->SetPivot({0.5f, 0.5f});
  // Canvas units are pixels divided by the scale: 1080 pixels at scale 2 give 540 units, which the
  // transform scales back to the full width.
  rect_->SetSizeDelta({float(w) / s, float(h) / s});
  RelayoutTree(t);
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out, bool activeOnly) const {
  Collect(gameObject(), out, activeOnly);
}

void Canvas::OnCreated() { Refresh(true); }

void Canvas::OnEnabled() {
  if (!nested()) world().Get<EventSystem>().AddCanvas(this);
}

// No nested() test here: the canvas may have been reparented since it was enabled, and removing
// one that isn't listed does nothing.
void Canvas::OnDisabled() { world().Get<EventSystem>().RemoveCanvas(this); }

}  // namespace eng
