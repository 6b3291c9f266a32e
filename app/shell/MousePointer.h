#pragma once
#include <optional>

#include "engine/core/Input.h"

namespace shell {

// Window coordinates (top-left origin, screen units) to framebuffer pixels with the origin at
// the bottom-left, as the engine's input wants them. Handles high-DPI framebuffers.
eng::Vec2 WindowToPixels(double x, double y, int windowWidth, int windowHeight, int framebufferWidth,
                         int framebufferHeight);

// The mouse as the primary finger: a press starts a touch, moves count only while it is down,
// and a release (or losing the window while down) ends it. Positions are framebuffer pixels.
class MousePointer {
 public:
  std::optional<eng::PointerEvent> Press(eng::Vec2 p);
  std::optional<eng::PointerEvent> Move(eng::Vec2 p);
  std::optional<eng::PointerEvent> Release(eng::Vec2 p);
  // The window lost focus or the cursor was taken away: a touch in progress ends where it was.
  std::optional<eng::PointerEvent> Cancel();
  bool down() const { return down_; }

 private:
  bool down_ = false;
  eng::Vec2 last_{};
};

}  // namespace shell
