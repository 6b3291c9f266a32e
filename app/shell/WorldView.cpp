/*
 * Carries window input into a world's queue, and steps and draws that world inside a column of the
 * window. GameColumn picks the column from the framebuffer size, for Frame and Draw alike. Frame
 * also keeps its left edge, which moves later pointer positions into the column.
 */
#include "app/shell/WorldView.h"

#include <algorithm>
#include <cmath>

#include "app/shell/Window.h"
#include "engine/core/World.h"
#include "engine/math/Mat4.h"
#include "engine/view/Camera.h"

namespace shell {

bool WorldView::Init() { return renderer_.Init(); }

void WorldView::ConnectInput(Window& window, eng::World& world) {
  // These handlers hold this view and the world by reference, so both must outlive their use by
  // the window.
  window.onPointer = [this, &world](const eng::PointerEvent& e) { QueuePointer(world, e); };
  window.onKey = [&world](eng::Key k) { world.input().QueueKey(k); };
  window.onKeyState = [&world](eng::Key k, bool held) { world.input().QueueKeyState(k, held); };
}

void WorldView::QueuePointer(eng::World& world, const eng::PointerEvent& e) const {
  eng::PointerEvent moved = e;
  moved.position = ToGameScreen(e.position);
  world.input().QueuePointer(moved);
}

void WorldView::GameColumn(int width, int height, int& x, int& w) const {
  x = 0;
  w = width;
  if (columnAspect_ <= 0 || height <= 0 || float(width) <= maxAspect_ * float(height)) return;
  // With columnAspect_ 0.5625 and maxAspect_ 0.75, a 1920 x 1080 window is wider than 810, so w is
  // 607.5 rounded to 608 and x is 656.
  w = std::max(1, int(std::lround(float(height) * columnAspect_)));
  x = (width - w) / 2;
}

void WorldView::Frame(eng::World& world, float dt, int width, int height) {
  int x = 0, w = width;
  GameColumn(width, height, x, w);
  columnX_ = x;
  // Set before Step, so the world steps with this frame's screen size.
  world.input().SetScreen(w, height);
  world.Step(dt);
  Draw(world, width, height);
}

void WorldView::Draw(eng::World& world, int width, int height) {
  int x = 0, w = width;
  GameColumn(width, height, x, w);
  collector_.Collect(world, list_, w, height);
  if (w < width) {
    // The same vertical lens over the whole window: the column sees exactly what it would
    // alone, and the sides show more of the world.
    if (const eng::Camera* cam = eng::Camera::Main(world))
      list_.camera.projection = eng::Mat4::Perspective(std::clamp(cam->fieldOfView, 1e-3f, 179.9f),
                                                       float(width) / float(height), cam->nearClipPlane,
                                                       cam->farClipPlane);
    list_.uiX = x;
    list_.uiWidth = w;
  }
  renderer_.Draw(list_, width, height);
}

}  // namespace shell
