/*
 * Turns mouse positions into pixels, and presses, moves and releases into one touch at a time,
 * dropping those that don't fit the down_ state.
 */
#include "app/shell/MousePointer.h"

namespace shell {

eng::Vec2 WindowToPixels(double x, double y, int ww, int wh, int fw, int fh) {
  // With a 540x960 window and a 1080x1920 framebuffer, (100, 200) becomes (200, 1520).
  double sx = ww > 0 ? double(fw) / ww : 1.0, sy = wh > 0 ? double(fh) / wh : 1.0;
  return {float(x * sx), float(double(fh) - y * sy)};
}

std::optional<eng::PointerEvent> MousePointer::Press(eng::Vec2 p) {
  if (down_) return std::nullopt;
  down_ = true;
  last_ = p;
  return eng::PointerEvent{eng::PointerEventType::Down, p, 0};
}

std::optional<eng::PointerEvent> MousePointer::Move(eng::Vec2 p) {
  if (!down_ || p == last_) return std::nullopt;
  last_ = p;
  return eng::PointerEvent{eng::PointerEventType::Move, p, 0};
}

std::optional<eng::PointerEvent> MousePointer::Release(eng::Vec2 p) {
  if (!down_) return std::nullopt;
  down_ = false;
  last_ = p;
  return eng::PointerEvent{eng::PointerEventType::Up, p, 0};
}

// Release returns nothing when no touch is down, so this needs no check by the caller.
std::optional<eng::PointerEvent> MousePointer::Cancel() { return Release(last_); }

}  // namespace shell
