#pragma once
#include <vector>

#include "engine/render/RenderList.h"

namespace eng {
class Canvas;
class GameObject;
class Graphic;
class World;
}  // namespace eng

namespace eng::render {

// Shrinks a text draw's line height (and outline) so its widest line fits the draw's rect;
// a text that fits already is left as it is.
void FitTextToRect(UiDraw& d);

// Turns a World into a RenderList: the MeshRenderers, Text3Ds and particle systems of active
// objects at their world placement, the first active SceneLook, the main camera (without one,
// a default view from behind the origin) and the UI canvases. Reads the scene only.
class SceneCollector {
 public:
  // `width` x `height` is the framebuffer, for the camera's aspect and the UI's pixels.
  void Collect(World& world, RenderList& out, int width, int height);

 private:
  void Visit(GameObject& object, const Mat4& parentToWorld, RenderList& out);
  bool lookFound_ = false;
  std::vector<const Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::vector<const Graphic*> drawn_;
};

}  // namespace eng::render
