#include "engine/ui/CanvasCoordinates.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/view/Camera.h"

namespace eng {

// The canvas object sits at the screen centre scaled by its scale (kept so by Canvas), so a
// canvas position is the screen offset from the centre divided by the scale.
Vec2 ScreenToCanvasPosition(const Canvas& canvas, Vec2 screen) {
  Vec3 centre = canvas.transform().position();
  float s = canvas.scale();
  return {(screen.x - centre.x) / s, (screen.y - centre.y) / s};
}

Vec2 CanvasPositionToScreen(const Canvas& canvas, Vec2 canvasPosition) {
  Vec3 centre = canvas.transform().position();
  float s = canvas.scale();
  return {centre.x + canvasPosition.x * s, centre.y + canvasPosition.y * s};
}

Vec2 WorldToCanvasPosition(const Camera& camera, const Canvas& canvas, Vec3 world) {
  Vec3 s = camera.WorldToScreenPoint(world);
  return ScreenToCanvasPosition(canvas, {s.x, s.y});
}

Vec3 CanvasPositionToWorld(const Camera& camera, const Canvas& canvas, Vec2 canvasPosition,
                           float distance) {
  Vec2 s = CanvasPositionToScreen(canvas, canvasPosition);
  return camera.ScreenToWorldPoint({s.x, s.y, distance});
}

}  // namespace eng
