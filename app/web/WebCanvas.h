#pragma once
// The page's canvas as the program's screen, wherever the program runs: on the page's main
// thread it is the <canvas> element, in a worker the OffscreenCanvas the page handed over.
// Either way the page owns the size and the input and sends them here (web_platform.js); this
// class holds the WebGL 2 context and hands the input on in drawing-buffer pixels.

#include <functional>

namespace web {

// What the page's primary finger (or the mouse) did.
enum class PointerAction { Press = 0, Move = 1, Release = 2 };
// The steering keys as the page numbers them (page.js's STEER_KEYS).
enum class SteerKeyCode { LeftArrow = 0, A = 1, RightArrow = 2, D = 3 };

class WebCanvas {
 public:
  WebCanvas() = default;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // A WebGL 2 context on the canvas, made current; it becomes the canvas the page's input
  // goes to. False (one error line) where the browser has none.
  bool Open(bool antialias);

  // The drawing buffer as the page last sized it, in pixels.
  int framebufferWidth() const;
  int framebufferHeight() const;
  double Now() const;  // seconds

  // From the page: a pointer at CSS pixels from the canvas's top-left corner, a key
  // press as its character, lower case (' ' for the space bar), and a steering key going down
  // or up.
  void Pointer(PointerAction action, double cssX, double cssY);
  void Key(int character);
  void SteerKey(SteerKeyCode key, bool down);

  // Positions in drawing-buffer pixels with the origin at the bottom-left corner (what the
  // engine's input expects).
  std::function<void(PointerAction action, float x, float y)> onPointer;
  std::function<void(int character)> onKey;
  std::function<void(SteerKeyCode key, bool down)> onSteerKey;
};

}  // namespace web
