/*
 * Computes a UI element's size and position from its anchors, pivot and parent rect, and writes
 * the position into the object's Transform. Sizes are never stored: size() works them out up the
 * parent chain on each call. Place() goes from anchored values to the transform and remembers the
 * anchor point used, and anchoredPosition() goes back by subtracting that point, so moves made
 * directly on the transform survive a new layout. Setters therefore read the position back first,
 * change their value, place, then lay out the children.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

ENG_REGISTER_COMPONENT(RectTransform);

// These bind the members directly, not the setters, so a value written this way moves nothing
// until the next Place().
void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("sizeDelta", &RectTransform::sizeDelta_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

namespace {

// A root canvas places its own object over the screen; its rect is never placed by anchors.
bool PlacedByCanvas(const RectTransform& r) {
  const Canvas* c = r.gameObject().GetComponent<Canvas>();
  return c && !c->nested();
}

void RelayoutChildren(Transform& t) {
  for (Transform* child : t.children()) {
    if (auto* r = child->gameObject().GetComponent<RectTransform>()) r->Relayout();
    RelayoutChildren(*child);
  }
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

// With anchors 0 to 1, a parent 1080 wide and a sizeDelta of -40, the width is 1040. Without a
// parent rect, or on a root canvas, the size is just sizeDelta.
Vec2 RectTransform::size() const {
  Vec2 parentSize{};
  if (!PlacedByCanvas(*this))
    if (RectTransform* p = parentRect()) parentSize = p->size();
  return {(anchorMax_.x - anchorMin_.x) * parentSize.x + sizeDelta_.x,
          (anchorMax_.y - anchorMin_.y) * parentSize.y + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// In a parent 1000 wide with a centred pivot, pr.x is -500, so anchors at 1 give x = 500. With no
// parent rect the anchor point is the local origin.
Vec2 RectTransform::AnchorPoint() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  Vec2 blend{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
             anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + blend.x * pr.width, pr.y + blend.y * pr.height};
}

Vec2 RectTransform::anchoredPosition() const {
  if (!placed_) return anchoredPosition_;
  // Reparented since the last placement: the transform's place under the new parent counts.
  Vec2 anchor = transform().parent() == placedParent_ ? placedAnchor_ : AnchorPoint();
  Vec3 local = transform().localPosition();
  return {local.x - anchor.x, local.y - anchor.y};
}

void RectTransform::Place() {
  if (PlacedByCanvas(*this)) return;
  Vec2 anchor = AnchorPoint();
  Vec3 local = transform().localPosition();
  local.x = anchor.x + anchoredPosition_.x;
  local.y = anchor.y + anchoredPosition_.y;
  // z is carried over from the transform; layout decides only x and y.
  transform().SetLocalPosition(local);
  placedAnchor_ = anchor;
  placedParent_ = transform().parent();
  placed_ = true;
}

// If the anchor point was at 500 and the element sits at 480, its offset is -20; when the parent
// grows and the anchor point moves to 600, it lands at 580.
void RectTransform::Relayout() {
  anchoredPosition_ = anchoredPosition();
  Place();
}

void RectTransform::SetAnchorMin(Vec2 a) { SetAnchors(a, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 a) { SetAnchors(anchorMin_, a); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Must run before the anchors change: Place() writes from this field, which may be older than
  // the transform, and after a reparent the reading itself uses the current anchors.
  anchoredPosition_ = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  Place();
  RelayoutChildren(transform());
}

void RectTransform::SetPivot(Vec2 p) {
  anchoredPosition_ = anchoredPosition();
  pivot_ = p;
  Place();
  // Children need this even though the size stays the same: moving the pivot from 0.5 to 0 on a
  // width of 100 shifts the rect from -50..50 to 0..100, and their anchor points with it.
  RelayoutChildren(transform());
}

void RectTransform::SetSizeDelta(Vec2 s) {
  anchoredPosition_ = anchoredPosition();
  sizeDelta_ = s;
  Place();
  RelayoutChildren(transform());
}

// Children aren't laid out again, since their places are relative to this pivot and move along
// with the transform.
void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition_ = p;
  Place();
}

Rect RectTransform::screenRect() const {
  Rect r = rect();
  const Transform& t = transform();
  Vec3 corners[4] = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
                     t.TransformPoint({r.x, r.y + r.height, 0}),
                     t.TransformPoint({r.x + r.width, r.y + r.height, 0})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // A collapsed element (scale 0, as a shrunk floating text) covers nothing.
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
  // Undoing rotation and scale allows a plain test against the unrotated rect. The scale check has
  // to come first, as a zero scale has no inverse.
  Vec3 local = t.InverseTransformPoint({screen.x, screen.y, t.position().z});
  Rect r = rect();
  // Negative sizes (sizeDelta below the anchor span) cover nothing.
  if (r.width < 0 || r.height < 0) return false;
  return r.Contains({local.x, local.y});
}

void RectTransform::OnCreated() {
  // A setter may already have placed the element; placing it again from the stored value would
  // discard a transform move made since.
  if (!placed_) Place();
}

}  // namespace eng
