#pragma once
// The screen rectangle an object of the track covers through a camera (pixels, origin
// bottom-left, as the rest of the state file), from its meshes' boxes or its 3D texts.
#include "engine/core/Json.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mat4.h"
#include "engine/view/Camera.h"
#include "engine/visual/Text3D.h"

namespace app {

struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool any = false;
  bool behind = false;  // a corner was not in front of the camera: no sensible rectangle

  void Add(const eng::Camera& cam, eng::Vec3 world);
  // [x, y, w, h], or null when nothing was added or part of it is behind the camera.
  eng::Json AsJson() const;
};

eng::Mat4 ParentToWorld(const eng::Transform& t);

// Every mesh drawn under `o` (itself and its active children).
void AddMeshes(const eng::Camera& cam, eng::GameObject& o, const eng::Mat4& parentToWorld, ScreenBox& box);

// A 3D text's block, `toWorld` being its object's. The glyphs are not laid out here (the atlas
// lives with the renderer): each character counts as 0.75 of the line height, more than the
// font's widest capitals but M take, so the box holds the drawn text.
void AddText(const eng::Camera& cam, const eng::Text3D& text, const eng::Mat4& toWorld, ScreenBox& box);

}  // namespace app
