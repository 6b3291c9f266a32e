/*
 * Drives a window's frames, either on a fixed time step for a set count or by the clock until the
 * window closes, and parses numbers given as text. Each turn waits until the frame is due if a
 * rate is asked for, measures the time since the last turn, polls input, calls the frame callback,
 * saves the screenshot if this is its frame and swaps the buffers.
 */
#include "app/desktop/FrameLoop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/desktop/FrameStats.h"
#include "app/shell/Screenshot.h"
#include "app/shell/Window.h"
#include "engine/core/FramePacer.h"

namespace desktop {

int RunFrameLoop(shell::Window& window, const LoopOptions& o,
                 const std::function<void(float, int, int)>& frame,
                 const std::function<eng::render::Renderer::Stats()>& stats) {
  const bool fixedFrames = o.frames > 0;
  const int64_t shotFrame = o.screenshotFrame > 0 ? o.screenshotFrame : (fixedFrames ? o.frames : 60);
  FrameStats times;
  double last = window.Now();
  int64_t count = 0;
  eng::FramePacer pacer;
  while (!window.ShouldClose()) {
    if (!fixedFrames && o.targetFrameRate) {
      // A rate the game asked for: wait out the rest of this frame's interval.
      const int rate = o.targetFrameRate();
      for (double t = window.Now(); !pacer.StartFrameIfDue(t, rate); t = window.Now())
        std::this_thread::sleep_for(std::chrono::duration<double>(pacer.SecondsUntilDue(t, rate)));
    }
    double now = window.Now();
    // now - last spans the whole previous turn, with its swap and any pacing wait.
    if (count > 10) times.Add(now - last);  // the first frames warm the driver up
    // A stall (a dragged window, a breakpoint) must not become one huge game step.
    double dt = fixedFrames ? double(o.frameTime) : std::min(now - last, 0.1);
    last = now;
    window.PollEvents();
    int w = window.framebufferWidth(), h = window.framebufferHeight();
    frame(float(dt), w, h);
    ++count;
    // The swap leaves the back buffer undefined, so the picture is saved first. count is already
    // raised here, so frames number from 1.
    if (!o.screenshot.empty() && count == shotFrame && !shell::SaveScreenshot(o.screenshot, w, h)) return 1;
    window.SwapBuffers();
    if (fixedFrames && count >= o.frames) break;
  }
  if (o.bench) {
    eng::render::Renderer::Stats s = stats();
    std::printf("desktop_fps: %lld frames at %dx%d, %s, %d draw calls, %d instances\n", (long long)count,
                window.framebufferWidth(), window.framebufferHeight(), o.label.c_str(), s.drawCalls,
                s.instances);
    double median = times.Median();
    std::printf("desktop_fps: median %.2f ms (%.1f fps), worst %.2f ms\n", median * 1000,
                median > 0 ? 1.0 / median : 0.0, times.Worst() * 1000);
  }
  return 0;
}

bool ParseWhole(const char* s, long lo, long hi, long& out) {
  if (!s || !*s) return false;
  // strtol reports overflow through errno, so it is cleared first; *end rejects text left over, as
  // in "12x". out changes only on success.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseWindowSize(const char* v, int& width, int& height) {
  // The split is at the first x, so "540x960x2" fails on its second half, "960x2".
  const char* x = v ? std::strchr(v, 'x') : nullptr;
  long w = 0, h = 0;
  if (!x || !ParseWhole(std::string(v, size_t(x - v)).c_str(), 64, 8192, w) || !ParseWhole(x + 1, 64, 8192, h))
    return false;
  width = int(w);
  height = int(h);
  return true;
}

}  // namespace desktop
