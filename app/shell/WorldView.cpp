#include "app/shell/WorldView.h"

#include "app/shell/Window.h"
#include "engine/core/World.h"

namespace shell {

bool WorldView::Init() { return renderer_.Init(); }

void WorldView::ConnectInput(Window& window, eng::World& world) {
  window.onPointer = [&world](const eng::PointerEvent& e) { world.input().QueuePointer(e); };
  window.onKey = [&world](eng::Key k) { world.input().QueueKey(k); };
}

void WorldView::Frame(eng::World& world, float dt, int width, int height) {
  world.input().SetScreen(width, height);
  world.Step(dt);
  Draw(world, width, height);
}

void WorldView::Draw(eng::World& world, int width, int height) {
  collector_.Collect(world, list_, width, height);
  renderer_.Draw(list_, width, height);
}

}  // namespace shell
