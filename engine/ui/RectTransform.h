#pragma once
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/math/Vec.h"
#include "engine/core/Transform.h"

namespace eng {

class Canvas;

// The layout of a UI element inside its parent's rect. Anchors are fractions of the parent
// rect (0,0 bottom-left, 1,1 top-right); the element's size is the anchors' span plus
// `sizeDelta`, and its pivot sits `anchoredPosition` away from the anchor point (the anchors
// blended by the pivot). Units are canvas units; the canvas scales them to pixels.
//
// The object's Transform is the element's placement: on a screen-overlay canvas its world
// position is its pivot's screen position in pixels, so code may move UI objects through the
// transform (tweens do) and the rect keeps that placement. Anchored values are re-applied
// only when set here or when the parent rect changes size (a new screen size).
class RectTransform : public Component {
  ENG_REFLECT(RectTransform);

 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Pivot position relative to the anchor point, read from the transform.
  Vec2 anchoredPosition() const;

  // Each setter keeps the other values and places the transform again.
  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s);
  void SetAnchoredPosition(Vec2 p);

  // Size and corners in this element's own units, relative to its pivot (Unity's `rect`).
  Rect rect() const;
  Vec2 size() const;
  // The element's rect on the screen, in pixels, origin bottom-left (axis-aligned bounds of
  // its corners, so a rotated element gives the box around it).
  Rect screenRect() const;
  // Whether a screen pixel lies inside the element (rotation and scale honoured).
  bool ContainsScreenPoint(Vec2 screen) const;

  // The rect this element is laid out in: the parent's RectTransform, or null at a root.
  RectTransform* parentRect() const;
  // The canvas this element belongs to (its own or the nearest above), or null.
  Canvas* canvas() const;

  // Places the transform from the anchored values against the parent rect as it is now,
  // keeping the anchored position the transform had against the previous parent rect.
  // Canvases call it for their tree when the screen changes; cheap to call again.
  void Relayout();

  void OnCreated() override;

 private:
  Vec2 AnchorPoint() const;  // in the parent's local units
  void Place();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{};  // the content value until the first placement
  Vec2 placedAnchor_{};      // anchor point the transform was last placed against
  Transform* placedParent_ = nullptr;
  bool placed_ = false;
};

}  // namespace eng
