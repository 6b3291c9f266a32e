#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/Renderer.h"

namespace shell {
class Window;
}

namespace desktop {

struct LoopOptions {
  int64_t frames = -1;  // > 0: draw this many frames on the fixed frameTime, then stop
  float frameTime = 1.0f / 60.0f;
  std::string screenshot;     // PNG of frame `screenshotFrame`
  int64_t screenshotFrame = 0;  // 0: the last frame when `frames` is set, else frame 60
  bool bench = false;         // print the median and worst frame time at the end
  std::string label;          // what the benchmark line says was drawn
  // The frame rate the game asks for (its Time::targetFrameRate), read before every frame;
  // 0 or below, or no function, leaves the pace to the display. Not used for `frames` runs.
  std::function<int()> targetFrameRate;
};

// Draws frames until the window closes (or `frames` are done). `frame(dt, width, height)`
// steps and draws one frame into the window's framebuffer. Returns the exit code.
int RunFrameLoop(shell::Window& window, const LoopOptions& options,
                 const std::function<void(float, int, int)>& frame,
                 const std::function<eng::render::Renderer::Stats()>& stats);

// "540x960" -> 540, 960 (64..8192 each).
bool ParseWindowSize(const char* text, int& width, int& height);
bool ParseWhole(const char* text, long lo, long hi, long& out);

}  // namespace desktop
