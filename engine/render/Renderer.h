#pragma once
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/RenderList.h"

namespace eng::render {

// Draws a RenderList with OpenGL ES 3: opaque meshes (instanced per mesh kind, particles
// included), the sky behind them, blob shadows, transparent meshes furthest first, 3D text, then the UI on top.
class Renderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int instances = 0;
  };

  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL ES 3 context. Logs one line and returns false when a shader fails.
  bool Init();
  // Init in two steps, for a caller with other work to do meanwhile (the browser's start-up):
  // BeginInit hands everything to the driver, FinishInit asks how the shaders went.
  void BeginInit();
  bool FinishInit();
  void Shutdown();
  bool ready() const { return ready_; }

  // Draws into the bound framebuffer of `width` x `height` pixels.
  void Draw(const RenderList& list, int width, int height);
  const Stats& lastStats() const { return stats_; }

 private:
  struct MeshBuffers {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };

  void DrawSky(const RenderList& list);
  void DrawOpaque(const RenderList& list);
  void DrawShadows(const RenderList& list);
  void DrawTransparent(const RenderList& list);
  void DrawText3D(const RenderList& list);
  void DrawUi(const RenderList& list, int width, int height);
  void DrawInstances(MeshKind kind, const float* data, int count);
  void SetLighting(GLuint program, const RenderList& list);

  bool ready_ = false;
  GLuint meshProgram_ = 0, skyProgram_ = 0, shadowProgram_ = 0, text3dProgram_ = 0, uiProgram_ = 0;
  MeshBuffers meshes_[int(MeshKind::Count)];
  GLuint instanceBuffer_ = 0;
  GLuint emptyVao_ = 0;
  GLuint shadowVao_ = 0, shadowBuffer_ = 0;
  GLuint textVao_ = 0, textBuffer_ = 0;
  GLuint uiVao_ = 0, uiBuffer_ = 0;
  GLuint atlas_ = 0;
  Mat4 viewProjection_;
  Stats stats_;

  // Per-frame scratch, kept to avoid allocations.
  std::vector<float> buckets_[2][int(MeshKind::Count)];  // [mirrored][mesh kind]
  std::vector<float> scratch_;
  std::vector<int> order_;
  std::vector<float> depth_;
};

}  // namespace eng::render
