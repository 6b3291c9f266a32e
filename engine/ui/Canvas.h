#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

template <class E>
struct EnumNames;  // engine/content/Reflect.h

class Graphic;
class RectTransform;

// How canvas units map to screen pixels.
enum class CanvasScaleMode : uint8_t {
  ConstantPixelSize,  // one unit is one pixel times `scaleFactor`
  ScaleWithScreenSize,  // a layout made for `referenceResolution` fits any screen
};
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// A screen-overlay canvas: the root of a UI tree. Its object is kept at the screen's centre,
// scaled by the scale factor and sized to the whole screen, so every element's world position
// is its screen position in pixels (origin bottom-left). Needs a RectTransform on the same
// object (added when missing). A canvas below another canvas is laid out by the outer one.
class Canvas : public Component {
  ENG_REFLECT(Canvas);

 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // ScaleWithScreenSize: 0 fits the width, 1 the height, between blends them (in log space).
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only
  // Canvases draw and take events in this order, higher on top; ties keep creation order.
  int sortingOrder = 0;

  // Pixels per canvas unit for a screen of this size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  // The current pixels per canvas unit.
  float scale() const { return appliedScale_; }
  // The canvas's own rect (on the same object; added when the canvas is created).
  RectTransform* rectTransform() const;
  // A canvas under another canvas is laid out by the outer one and takes no part of its own.
  bool nested() const;

  // Places the canvas over the screen and, when the screen size or scale changed since the
  // last call (or `force`), lays out its tree again. The event system calls it each frame.
  void Refresh(bool force = false);

  // Its UI elements with a Graphic, in draw order (later ones on top: later siblings over
  // earlier ones, children over their parents). Only those shown when `activeOnly`.
  void CollectGraphics(std::vector<Graphic*>& out, bool activeOnly = true) const;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  RectTransform* rect_ = nullptr;
  int appliedWidth_ = -1, appliedHeight_ = -1;
  float appliedScale_ = 1.0f;
};

}  // namespace eng
