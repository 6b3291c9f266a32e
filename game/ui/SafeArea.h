#pragma once
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/math/Vec.h"

namespace eng {
class RectTransform;
}

namespace game {

// Fits its UI rect to the screen's safe area (clear of notches and system bars), once.
class SafeArea : public eng::Component {
  ENG_REFLECT(SafeArea);

 public:
  void OnCreated() override;
  eng::Vec2 anchorMin() const { return minAnchor; }
  eng::Vec2 anchorMax() const { return maxAnchor; }

 private:
  eng::RectTransform* rectTransform = nullptr;
  eng::Rect safeArea{};
  eng::Vec2 minAnchor{};
  eng::Vec2 maxAnchor{};
};

}  // namespace game
