// A tiny WebGL 2 program that runs through our page and every piece of the browser glue
// (saves, visibility, vibration, links, analytics; in a worker or on the main thread) without
// the game, so that a fault in the web platform shows up apart from game faults.
//
// Keys: V vibrates, L opens a link, K asks for a refused link, A logs an analytics line,
// S saves the press count.

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/web/WebCanvas.h"
#include "app/web/WebPlatform.h"

namespace {

constexpr const char* kDataDir = "/data";

struct SmokeState {
  web::WebCanvas canvas;
  GLuint program = 0;
  GLuint vao = 0;
  int frames = 0;
  int visits = 0;
  int saves = 0;
  bool hidden = false;
  bool pressed = false;
  double cursorX = 0, cursorY = 0;  // drawing-buffer pixels from the top-left corner
  int width = 0, height = 0;
};

SmokeState g;

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "smoke: shader did not compile: %s\n", log);
  }
  return shader;
}

void BuildProgram() {
  const char* vs = R"(#version 300 es
    uniform vec2 uOffset;
    out vec3 vColor;
    void main() {
      vec2 corners[3] = vec2[3](vec2(-0.6, -0.5), vec2(0.6, -0.5), vec2(0.0, 0.6));
      vec3 colors[3] = vec3[3](vec3(0.1, 0.4, 1.0), vec3(1.0, 0.3, 0.2), vec3(1.0, 0.9, 0.2));
      gl_Position = vec4(corners[gl_VertexID] + uOffset, 0.0, 1.0);
      vColor = colors[gl_VertexID];
    })";
  const char* fs = R"(#version 300 es
    precision mediump float;
    in vec3 vColor;
    out vec4 outColor;
    void main() { outColor = vec4(vColor, 1.0); })";
  g.program = glCreateProgram();
  glAttachShader(g.program, Compile(GL_VERTEX_SHADER, vs));
  glAttachShader(g.program, Compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(g.program);
  glGenVertexArrays(1, &g.vao);
}

std::string DataPath(const char* name) { return std::string(kDataDir) + "/" + name; }

int ReadCount(const char* name) {
  int value = 0;
  if (FILE* f = std::fopen(DataPath(name).c_str(), "r")) {
    if (std::fscanf(f, "%d", &value) != 1) value = 0;
    std::fclose(f);
  }
  return value;
}

// Written the way the game's save store writes: a temporary file renamed over the old one.
// Nothing here asks for the write-back; the glue notices the rename by itself.
void WriteCount(const char* name, int value) {
  const std::string path = DataPath(name);
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "smoke: could not write %s\n", temp.c_str());
    return;
  }
  std::fprintf(f, "%d\n", value);
  std::fclose(f);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "smoke: could not replace %s\n", path.c_str());
  }
}

void OnKey(int character) {
  switch (character) {
    case 'v': {
      const int pattern[] = {30, 50, 30};
      web::Vibrate(pattern, 3);
      break;
    }
    case 'l': web::OpenUrlInNewTab("https://example.com/smoke"); break;
    case 'k': web::OpenUrlInNewTab("javascript:alert(1)"); break;
    case 'e': web::LogAnalyticsLine("analytics: SmokeEvent 1 2"); break;  // not A: the page steers with it
    case 's': WriteCount("saves.txt", ++g.saves); break;
    default: break;
  }
}

void OnPointer(web::PointerAction action, float x, float y) {
  if (action == web::PointerAction::Press) g.pressed = true;
  if (action == web::PointerAction::Release) g.pressed = false;
  g.cursorX = x;
  g.cursorY = g.canvas.framebufferHeight() - y;
}

void Frame() {
  web::FrameTick(true);
  g.width = g.canvas.framebufferWidth();
  g.height = g.canvas.framebufferHeight();
  glViewport(0, 0, g.width, g.height);
  glClearColor(0.55f, 0.8f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(g.program);
  // The triangle follows the finger so a drag is visible on screen too.
  float ox = 0, oy = 0;
  if (g.width > 0 && g.height > 0 && g.pressed) {
    ox = static_cast<float>(g.cursorX / g.width * 2.0 - 1.0);
    oy = static_cast<float>(1.0 - g.cursorY / g.height * 2.0);
  }
  glUniform2f(glGetUniformLocation(g.program, "uOffset"), ox * 0.5f, oy * 0.5f);
  glBindVertexArray(g.vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++g.frames;
  if (g.frames == 1) web::ReportFrameDrawn();
}

void OnVisibility(bool hidden) {
  g.hidden = hidden;
  if (hidden) {
    emscripten_pause_main_loop();
    web::PersistDataDirectory();
  } else {
    emscripten_resume_main_loop();
  }
}

void Start() {
  g.visits = ReadCount("visits.txt") + 1;
  g.saves = ReadCount("saves.txt");
  WriteCount("visits.txt", g.visits);

  if (!g.canvas.Open(/*antialias=*/false)) {
    web::ReportProblem("no WebGL 2 context");
    return;
  }
  g.canvas.onKey = OnKey;
  g.canvas.onPointer = OnPointer;
  BuildProgram();
  web::OnVisibilityChanged(OnVisibility);
  g.hidden = web::IsPageHidden();
  emscripten_set_main_loop(Frame, 0, false);
  if (g.hidden) emscripten_pause_main_loop();
  web::ReportRunning();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_debug_state() {
  static char json[512];
  std::snprintf(json, sizeof json,
                "{\"frames\":%d,\"visits\":%d,\"saves\":%d,\"hidden\":%s,\"pressed\":%s,"
                "\"cursorX\":%.1f,\"cursorY\":%.1f,\"width\":%d,\"height\":%d}",
                g.frames, g.visits, g.saves, g.hidden ? "true" : "false",
                g.pressed ? "true" : "false", g.cursorX, g.cursorY, g.width, g.height);
  return json;
}

int main() {
  web::MountPersistentDirectory(kDataDir, Start);
  return 0;
}
