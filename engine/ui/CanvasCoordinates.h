#pragma once
#include "engine/math/Vec.h"

namespace eng {

class Camera;
class Canvas;

// Conversions between screen pixels, canvas positions and the world. A canvas position is
// in canvas units relative to the canvas centre: the anchored position of an element whose
// anchors and parent are the canvas centre.
Vec2 ScreenToCanvasPosition(const Canvas& canvas, Vec2 screen);
Vec2 CanvasPositionToScreen(const Canvas& canvas, Vec2 canvasPosition);
// Through `camera`; a point behind the camera gives a mirrored position of no use.
Vec2 WorldToCanvasPosition(const Camera& camera, const Canvas& canvas, Vec3 world);
// The world point seen at a canvas position, `distance` in front of the camera.
Vec3 CanvasPositionToWorld(const Camera& camera, const Canvas& canvas, Vec2 canvasPosition,
                           float distance);

}  // namespace eng
