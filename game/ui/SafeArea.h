#pragma once
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/math/Vec.h"

namespace eng {
class RectTransform;
}

namespace game {

// Fits its UI rect to the screen's safe area (clear of notches and system bars) when it is
// created, and again whenever the screen size or the safe area changes (a phone turned, a
// browser's viewport resized), so the HUD never ends up under the status bar.
class SafeArea : public eng::Component {
  ENG_REFLECT(SafeArea);

 public:
  void OnCreated() override;
  void OnFrame() override;
  eng::Vec2 anchorMin() const { return minAnchor; }
  eng::Vec2 anchorMax() const { return maxAnchor; }

 private:
  void Apply();

  eng::RectTransform* rectTransform = nullptr;
  eng::Rect safeArea{};
  eng::Vec2 minAnchor{};
  eng::Vec2 maxAnchor{};
  int screenWidth_ = 0, screenHeight_ = 0;  // the screen the anchors were made for
};

}  // namespace game
