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
  // The window's pointer and key events go to the world's input queue.
  static void ConnectInput(Window& window, eng::World& world);

  void Frame(eng::World& world, float dt, int width, int height);
  // Draws without stepping (a paused or hidden app, or a screenshot of the current state).
  void Draw(eng::World& world, int width, int height);

  eng::render::Renderer& renderer() { return renderer_; }
  const eng::render::RenderList& lastList() const { return list_; }

 private:
  eng::render::Renderer renderer_;
  eng::render::SceneCollector collector_;
  eng::render::RenderList list_;
};

}  // namespace shell
