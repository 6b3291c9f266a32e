/*
 * Opens a GLFW window with its GL ES context and turns GLFW's callbacks into the game's pointer
 * and key events. Open stores the object in the window's user pointer, and the static callbacks
 * find it there. Mouse events pass through ToPixels and mouse_, steering keys through steering_,
 * and what these return goes through Emit to the handlers. On the desktop GLFW delivers these
 * events while PollEvents runs, so the main loop must keep calling it. Close undoes Open, and the
 * destructor calls it.
 */
#include "app/shell/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/shell/WindowFit.h"

#include "engine/core/Log.h"

namespace shell {
namespace {

void ReportGlfwError(int code, const char* message) {
  eng::Logf(eng::LogLevel::Error, "window: GLFW error 0x%x: %s", unsigned(code), message ? message : "");
}

// The pointer is the address Open stored, so the Window must stay where it is while its GLFW
// window exists.
Window* Owner(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
  // Set before glfwInit, which GLFW allows, so that a failed start is reported too.
  glfwSetErrorCallback(ReportGlfwError);
  if (!glfwInit()) {
    eng::Log("window: GLFW could not start (no display?)");
    return false;
  }
  // Recorded before the window is made, so that Close also shuts GLFW down when creating it fails.
  glfwStarted_ = true;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#ifndef __EMSCRIPTEN__
  // EGL gives GL ES on Mesa (llvmpipe under Xvfb included); GLX often cannot.
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
#endif
  glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_SAMPLES, options.samples);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  window_ = glfwCreateWindow(options.width, options.height, options.title, nullptr, nullptr);
  if (!window_) {
    eng::Log("window: no OpenGL ES 3 context could be made");
    Close();
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSetWindowUserPointer(window_, this);
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
  glfwSetWindowFocusCallback(window_, OnFocus);
  // Fitting may resize the window, so the framebuffer size is read after it; later changes come
  // through OnFramebufferSize.
  if (options.fitToMonitor) FitToMonitor();
  glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
  SetVsync(options.vsync);
  return true;
}

void Window::FitToMonitor() {
#ifndef __EMSCRIPTEN__
  // The monitor it opens on: the one holding its centre, else the primary one.
  int x = 0, y = 0, w = 0, h = 0;
  glfwGetWindowPos(window_, &x, &y);
  glfwGetWindowSize(window_, &w, &h);
  GLFWmonitor* chosen = glfwGetPrimaryMonitor();
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int ax = 0, ay = 0, aw = 0, ah = 0;
    glfwGetMonitorWorkarea(monitors[i], &ax, &ay, &aw, &ah);
    // The far edges are exclusive, so a centre on the border of two side-by-side monitors belongs
    // to one: x 1650 and width 540 give 1920, outside an area spanning 0 to 1919 and inside one
    // starting at 1920.
    if (x + w / 2 >= ax && x + w / 2 < ax + aw && y + h / 2 >= ay && y + h / 2 < ay + ah) chosen = monitors[i];
  }
  // With no monitor connected the primary one is null, and the window keeps its size and place.
  if (!chosen) return;
  ScreenBox area, frame;
  glfwGetMonitorWorkarea(chosen, &area.x, &area.y, &area.width, &area.height);
  if (area.width <= 0 || area.height <= 0) return;
  glfwGetWindowFrameSize(window_, &frame.x, &frame.y, &frame.width, &frame.height);
  const ScreenBox box = FitWindowToWorkArea(w, h, area, frame);
  if (box.width != w || box.height != h) {
    glfwSetWindowSize(window_, box.width, box.height);
    eng::Logf("window: %d x %d to fit the monitor's work area of %d x %d", box.width, box.height, area.width,
              area.height);
  }
  glfwSetWindowPos(window_, box.x, box.y);
#endif
}

// Can be called repeatedly, or after a failed Open: both members are cleared, so the destructor's
// call then finds nothing to do. glfwTerminate ends GLFW for the whole process, other windows
// included.
void Window::Close() {
  if (window_) glfwDestroyWindow(window_);
  window_ = nullptr;
  if (glfwStarted_) glfwTerminate();
  glfwStarted_ = false;
}

bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }
void Window::RequestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}
void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() {
  if (window_) glfwSwapBuffers(window_);
}
void Window::SetVsync(bool on) {
#ifdef __EMSCRIPTEN__
  // The browser paces frames itself; asking before the main loop exists only logs an error.
  (void)on;
#else
  if (window_) glfwSwapInterval(on ? 1 : 0);
#endif
}
double Window::Now() const { return glfwGetTime(); }

// Cursor positions are in window units, which can differ from framebuffer pixels on a scaled
// display, so both sizes go into the conversion.
eng::Vec2 Window::ToPixels(double x, double y) const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  return WindowToPixels(x, y, ww, wh, fbWidth_, fbHeight_);
}

void Window::Emit(const std::optional<eng::PointerEvent>& e) {
  if (e && onPointer) onPointer(*e);
}

void Window::Emit(const std::optional<SteeringKeys::Change>& c) {
  if (c && onKeyState) onKeyState(c->key, c->held);
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int) {
  Window* self = Owner(w);
  if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
  // Button events carry no position, so the cursor is asked for it.
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  eng::Vec2 p = self->ToPixels(x, y);
  if (action == GLFW_PRESS) self->Emit(self->mouse_.Press(p));
  if (action == GLFW_RELEASE) self->Emit(self->mouse_.Release(p));
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
  if (Window* self = Owner(w)) self->Emit(self->mouse_.Move(self->ToPixels(x, y)));
}

void Window::OnFocus(GLFWwindow* w, int focused) {
  // A release that happens elsewhere never arrives; the finger must not stay down.
  if (Window* self = Owner(w); self && !focused) {
    self->Emit(self->mouse_.Cancel());
    self->steering_.ReleaseAll([self](const SteeringKeys::Change& c) { self->Emit(c); });
  }
}

void Window::OnKey(GLFWwindow* w, int key, int, int action, int) {
  Window* self = Owner(w);
  if (!self) return;
  using Physical = SteeringKeys::Physical;
  const Physical steer = key == GLFW_KEY_LEFT    ? Physical::LeftArrow
                         : key == GLFW_KEY_A     ? Physical::A
                         : key == GLFW_KEY_RIGHT ? Physical::RightArrow
                         : key == GLFW_KEY_D     ? Physical::D
                                                 : Physical::Count;
  // A steering key's repeat skips this branch and ends at the press test below.
  if (steer != Physical::Count && action != GLFW_REPEAT) {
    self->Emit(self->steering_.Set(steer, action == GLFW_PRESS));
    return;
  }
  if (action != GLFW_PRESS) return;
  if (key == GLFW_KEY_S && self->onKey) self->onKey(eng::Key::S);
  if (key == GLFW_KEY_SPACE && self->onKey) self->onKey(eng::Key::Space);
#ifndef __EMSCRIPTEN__
  if (key == GLFW_KEY_ESCAPE) self->RequestClose();
#endif
}

void Window::OnFramebufferSize(GLFWwindow* w, int width, int height) {
  if (Window* self = Owner(w)) {
    self->fbWidth_ = width;
    self->fbHeight_ = height;
  }
}

}  // namespace shell
