#pragma once
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCollector.h"

namespace eng {
class World;
}

namespace shell {

class Window;

// One frame of a world in a window, the same on the desktop and in the browser: the screen
// size goes to the world's input, the world steps, and the scene is drawn.
class WorldView {
 public:
  // Needs the window's GL context current. False (logged) when the renderer cannot start.
  bool Init();
  // The window's pointer and key events go to the world's input queue, pointer positions
  // moved into the game's column (see SetPortraitColumn).
  void ConnectInput(Window& window, eng::World& world);
  // One pointer event in framebuffer pixels into the world's input queue, in the game's column.
  void QueuePointer(eng::World& world, const eng::PointerEvent& e) const;

  void Frame(eng::World& world, float dt, int width, int height);
  // Draws without stepping (a paused or hidden app, or a screenshot of the current state).
  void Draw(eng::World& world, int width, int height);

  // A window wider than `maxAspect` (width / height) keeps the game to a centred column of
  // `columnAspect`: the world's screen, UI and pointer are that column, and the 3D view
  // spreads over the whole window with the same lens, so the sides show the scene's own sky
  // and scenery instead of bars. 0 (the default) fills the window whatever its shape.
  void SetPortraitColumn(float columnAspect, float maxAspect) {
    columnAspect_ = columnAspect;
    maxAspect_ = maxAspect;
  }
  // The column for a framebuffer of `width` x `height`: its left edge and width in pixels.
  void GameColumn(int width, int height, int& x, int& w) const;
  // Framebuffer pixels to the world's screen (the column's own pixels).
  eng::Vec2 ToGameScreen(eng::Vec2 framebufferPoint) const {
    return {framebufferPoint.x - float(columnX_), framebufferPoint.y};
  }

  eng::render::Renderer& renderer() { return renderer_; }
  const eng::render::RenderList& lastList() const { return list_; }

 private:
  eng::render::Renderer renderer_;
  eng::render::SceneCollector collector_;
  eng::render::RenderList list_;
  float columnAspect_ = 0, maxAspect_ = 0;
  int columnX_ = 0;  // of the last frame
};

}  // namespace shell
