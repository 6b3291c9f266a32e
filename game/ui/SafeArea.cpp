/*
 * Turns the input's safe area into 0..1 anchors for the RectTransform on the same object. Apply
 * does the work and records the screen size and area it used; OnFrame compares the input with that
 * record and calls Apply again only on a difference.
 */
#include "game/ui/SafeArea.h"

#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENG_REGISTER_COMPONENT(SafeArea);
void SafeArea::Reflect(eng::TypeBuilder<SafeArea>&) {}

void SafeArea::OnCreated() {
  rectTransform = gameObject().GetComponent<eng::RectTransform>();
  Apply();
}

void SafeArea::OnFrame() {
  const eng::Input& in = world().input();
  if (in.screenWidth() != screenWidth_ || in.screenHeight() != screenHeight_ || !(in.safeArea() == safeArea)) Apply();
}

void SafeArea::Apply() {
  const eng::Input& in = world().input();
  screenWidth_ = in.screenWidth();
  screenHeight_ = in.screenHeight();
  safeArea = in.safeArea();
  minAnchor = {safeArea.x, safeArea.y};
  maxAnchor = {safeArea.x + safeArea.width, safeArea.y + safeArea.height};
  const float w = float(in.screenWidth()), h = float(in.screenHeight());
  // A minimised window has no size: keep the whole-screen anchors instead of dividing by 0.
  if (w <= 0 || h <= 0) {
    minAnchor = {0, 0};
    maxAnchor = {1, 1};
  } else {
    // On a screen 2000 high, an area starting at y 100 and 1800 high gives Y anchors of 0.05 and
    // 0.95.
    minAnchor.x /= w;
    minAnchor.y /= h;
    maxAnchor.x /= w;
    maxAnchor.y /= h;
  }
  if (rectTransform) rectTransform->SetAnchors(minAnchor, maxAnchor);
}

}  // namespace game
