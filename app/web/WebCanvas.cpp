#include "app/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>


extern "C" {
// Implemented in web_platform.js: drawing buffer width and height, CSS width and height.
void web_canvas_size(int* out);
void web_report_no_context();
}

namespace web {
namespace {

WebCanvas* g_canvas = nullptr;  // the one the page's input goes to

struct CanvasSize {
  int width = 0, height = 0, cssWidth = 1, cssHeight = 1;
};

CanvasSize ReadSize() {
  int values[4] = {};
  web_canvas_size(values);
  return CanvasSize{values[0], values[1], values[2] > 0 ? values[2] : 1, values[3] > 0 ? values[3] : 1};
}

}  // namespace

bool WebCanvas::Open(bool antialias) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_TRUE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = antialias ? EM_TRUE : EM_FALSE;
  // "!canvas" is Module.canvas (web_platform.js): the element on the main thread, the
  // OffscreenCanvas in a worker.
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("!canvas", &attributes);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    web_report_no_context();
    return false;
  }
  g_canvas = this;
  return true;
}

int WebCanvas::framebufferWidth() const { return ReadSize().width; }
int WebCanvas::framebufferHeight() const { return ReadSize().height; }
double WebCanvas::Now() const { return emscripten_get_now() / 1000.0; }

void WebCanvas::Pointer(PointerAction action, double cssX, double cssY) {
  if (!onPointer) return;
  const CanvasSize size = ReadSize();
  const double sx = double(size.width) / size.cssWidth, sy = double(size.height) / size.cssHeight;
  onPointer(action, float(cssX * sx), float(double(size.height) - cssY * sy));
}

void WebCanvas::Key(int character) {
  if (onKey) onKey(character);
}

void WebCanvas::SteerKey(SteerKeyCode key, bool down) {
  if (onSteerKey) onSteerKey(key, down);
}

}  // namespace web

// The page's input, in the order it happened (web_platform.js calls these).
extern "C" EMSCRIPTEN_KEEPALIVE void web_pointer(int action, double cssX, double cssY) {
  if (web::g_canvas && action >= 0 && action <= 2) web::g_canvas->Pointer(web::PointerAction(action), cssX, cssY);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_key(int character) {
  if (web::g_canvas) web::g_canvas->Key(character);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_steer_key(int key, int down) {
  if (web::g_canvas && key >= 0 && key <= 3) web::g_canvas->SteerKey(web::SteerKeyCode(key), down != 0);
}
