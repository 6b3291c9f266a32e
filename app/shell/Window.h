#pragma once
#include <functional>

#include "app/shell/MousePointer.h"
#include "app/shell/SteeringKeys.h"
#include "engine/core/Input.h"

struct GLFWwindow;

namespace shell {

struct WindowOptions {
  int width = 540;  // portrait, in screen units
  int height = 960;
  const char* title = "SmashRunner";
  bool resizable = true;
  bool vsync = true;
  bool visible = true;  // hidden windows still draw (tests)
  int samples = 0;      // multisampling (antialiasing) of the default framebuffer; 0 is off
  // Shrinks the window, keeping its shape, where it would not fit the work area of the monitor
  // it opens on, and centres it there (desktop only; an asked-for size is kept as it is).
  bool fitToMonitor = false;
};

// A GLFW window with a current OpenGL ES 3 context. The mouse acts as the finger: press,
// drag and release become pointer Down, Move and Up in framebuffer pixels with the origin at
// the bottom-left corner (what the engine's input expects). S and the space bar become key
// presses; the arrows and A and D are held steering keys (Left, Right).
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Logs one line and returns false when GLFW or the GL ES context cannot be had.
  bool Open(const WindowOptions& options);
  void Close();

  bool ShouldClose() const;
  void RequestClose();
  void PollEvents();
  void SwapBuffers();
  void SetVsync(bool on);

  int framebufferWidth() const { return fbWidth_; }
  int framebufferHeight() const { return fbHeight_; }
  GLFWwindow* handle() const { return window_; }
  double Now() const;  // seconds

  std::function<void(const eng::PointerEvent&)> onPointer;
  std::function<void(eng::Key)> onKey;
  std::function<void(eng::Key, bool held)> onKeyState;

 private:
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnFramebufferSize(GLFWwindow* w, int width, int height);
  static void OnFocus(GLFWwindow* w, int focused);
  eng::Vec2 ToPixels(double x, double y) const;
  void Emit(const std::optional<eng::PointerEvent>& e);
  void Emit(const std::optional<SteeringKeys::Change>& c);
  void FitToMonitor();

  GLFWwindow* window_ = nullptr;
  int fbWidth_ = 0, fbHeight_ = 0;
  MousePointer mouse_;
  SteeringKeys steering_;
  bool glfwStarted_ = false;
};

}  // namespace shell
