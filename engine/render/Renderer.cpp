/*
 * Draws a RenderList with OpenGL ES in fixed passes: opaque meshes and particles, sky, shadows,
 * transparent meshes, 3D text, then UI. BeginInit creates the GL objects and FinishInit checks
 * them; until both have succeeded Draw does nothing but reset the statistics. The passes flatten
 * their items into float arrays, upload them to streaming buffers and draw in batches. They share
 * viewProjection_, the scratch arrays and the GL state that Draw sets between them, so their order
 * matters.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextOutline.h"

namespace eng::render {
namespace {

constexpr int kInstanceFloats = 20;  // mat4 + colour
// Strides in floats. They must agree with the attribute offsets in BeginInit and with the order in
// which the draw methods push values: here 3 + 2 + 4 + 4 + 1 = 14, and for the UI 2 + 2 + 2 + 4 +
// 2 + 4 + 4 = 20. The vertex counts are also found by dividing by them.
constexpr int kTextVertexFloats = 14;  // position, uv, colour, outline colour, outline rim
constexpr int kUiVertexFloats = 20;    // position, local, size, shape, uv, colour, outline colour

void PushInstance(std::vector<float>& out, const Mat4& m, Color c) {
  const float* d = m.data();
  out.insert(out.end(), d, d + 16);
  out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

// A mirrored placement (an odd number of negative scales) turns the winding around.
bool IsMirrored(const Mat4& m) {
  // The triple product of the three axes is the determinant of the 3x3 part, whose sign tells the
  // handedness. Scale (-1, 1, 1) gives -1 and is mirrored; (-1, -1, 1) gives +1 and is only a half
  // turn. A flattened model gives 0 and counts as not mirrored.
  Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]}, y{m.m[1][0], m.m[1][1], m.m[1][2]}, z{m.m[2][0], m.m[2][1], m.m[2][2]};
  return Dot(Cross(x, y), z) < 0;
}

Mat4 ParticleMatrix(const ParticleDraw& p) {
  // Both shapes are the unit box scaled, so these are full edge lengths: a flake of size 0.1
  // measures 0.1 by 0.012 by 0.06.
  Vec3 s = p.shape == ParticleShape::Cube ? Vec3{p.size, p.size, p.size}
                                          : Vec3{p.size, p.size * 0.12f, p.size * 0.6f};
  return Mat4::TRS(p.position, Quat::Euler(p.rotation), s);
}

// glUniform calls act on the program in use, so glUseProgram must come before these helpers. A
// name the program lacks gives location -1, which GL ignores.
void Uniform3(GLuint program, const char* name, Vec3 v) {
  glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
void Uniform3(GLuint program, const char* name, Color c) {
  glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}
void UniformMat(GLuint program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.data());
}

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER
// at this moment, so both must be bound first. Stride and offset are counted in floats. A divisor
// of 1 steps the attribute once per instance instead of once per vertex.
void Attrib(GLuint index, int size, int strideFloats, int offsetFloats, bool perInstance) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, GLsizei(strideFloats * sizeof(float)),
                        reinterpret_cast<const void*>(size_t(offsetFloats) * sizeof(float)));
  glVertexAttribDivisor(index, perInstance ? 1 : 0);
}

void Upload(GLuint buffer, const std::vector<float>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Orphan, then fill: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
}

}  // namespace

// Makes GL calls if anything is still allocated, so the context must be current then, unless
// Shutdown has already run.
Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init() {
  BeginInit();
  return FinishInit();
}

void Renderer::BeginInit() {
  // A nonzero mesh program marks a set-up already begun; running again would overwrite the names
  // and leak their objects.
  if (ready_ || meshProgram_) return;
  meshProgram_ = StartProgram(shaders::kMeshVertex, shaders::kMeshFragment);
  skyProgram_ = StartProgram(shaders::kSkyVertex, shaders::kSkyFragment);
  shadowProgram_ = StartProgram(shaders::kShadowVertex, shaders::kShadowFragment);
  text3dProgram_ = StartProgram(shaders::kText3DVertex, shaders::kText3DFragment);
  uiProgram_ = StartProgram(shaders::kUiVertex, shaders::kUiFragment);

  // One buffer serves the instances of every mesh kind. Its attributes are set in DrawInstances,
  // so the vertex arrays below get only the positions and indices.
  glGenBuffers(1, &instanceBuffer_);
  for (int k = 0; k < int(MeshKind::Count); ++k) {
    MeshData data = BuildMesh(MeshKind(k));
    MeshBuffers& mb = meshes_[k];
    glGenVertexArrays(1, &mb.vao);
    glBindVertexArray(mb.vao);
    glGenBuffers(1, &mb.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mb.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.positions.size() * sizeof(Vec3)),
                 data.positions.data(), GL_STATIC_DRAW);
    Attrib(0, 3, 3, 0, false);
    glGenBuffers(1, &mb.indices);
    // The bound vertex array remembers the index buffer, which is why drawing later needs only the
    // vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mb.indexCount = GLsizei(data.indices.size());
  }

  // For the sky, whose vertices read no buffer.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  glGenBuffers(1, &shadowBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  // One record of five floats per disc: position and radius together, then opacity. Both step per
  // instance, so the six vertices of a disc carry no data of their own.
  Attrib(0, 4, 5, 0, true);
  Attrib(1, 1, 5, 4, true);

  glGenVertexArrays(1, &textVao_);
  glBindVertexArray(textVao_);
  glGenBuffers(1, &textBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, textBuffer_);
  Attrib(0, 3, kTextVertexFloats, 0, false);
  Attrib(1, 2, kTextVertexFloats, 3, false);
  Attrib(2, 4, kTextVertexFloats, 5, false);
  Attrib(3, 4, kTextVertexFloats, 9, false);
  Attrib(4, 1, kTextVertexFloats, 13, false);

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  Attrib(0, 2, kUiVertexFloats, 0, false);
  Attrib(1, 2, kUiVertexFloats, 2, false);
  Attrib(2, 2, kUiVertexFloats, 4, false);
  Attrib(3, 4, kUiVertexFloats, 6, false);
  Attrib(4, 2, kUiVertexFloats, 10, false);
  Attrib(5, 4, kUiVertexFloats, 12, false);
  Attrib(6, 4, kUiVertexFloats, 16, false);
  glBindVertexArray(0);

  const FontAtlasData& font = BuiltInFont();
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Texels are one byte and rows are tightly packed. With the default alignment of 4, a row of 510
  // bytes would be read as 512 and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font.pixels);
  // There are no mipmaps, and the default minifying filter needs them: without this line the
  // texture would be incomplete and unusable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool Renderer::FinishInit() {
  if (ready_) return true;
  if (!meshProgram_) return false;  // BeginInit first
  const std::pair<const char*, GLuint*> programs[] = {
      {"mesh", &meshProgram_}, {"sky", &skyProgram_}, {"shadow", &shadowProgram_},
      {"text3d", &text3dProgram_}, {"ui", &uiProgram_}};
  for (const auto& [label, program] : programs)
    if (!FinishProgram(label, *program)) {
      *program = 0;  // deleted
      // The failed program was set to 0 first, or it would be deleted a second time here. The
      // programs not yet checked go too.
      Shutdown();
      return false;
    }
  // GL keeps errors until they are asked for, so this catches one raised anywhere in BeginInit,
  // and also one left by earlier GL calls elsewhere.
  if (GLenum err = glGetError(); err != GL_NO_ERROR) {
    Logf(LogLevel::Error, "render: GL error 0x%04x while setting up", unsigned(err));
    Shutdown();
    return false;
  }
  ready_ = true;
  return true;
}

// Each name is zeroed once its object is deleted, so a second call does nothing, a half-finished
// set-up can be torn down, and BeginInit can start afresh.
void Renderer::Shutdown() {
  for (GLuint* p : {&meshProgram_, &skyProgram_, &shadowProgram_, &text3dProgram_, &uiProgram_})
    if (*p) glDeleteProgram(*p), *p = 0;
  for (MeshBuffers& mb : meshes_) {
    if (mb.vao) glDeleteVertexArrays(1, &mb.vao);
    if (mb.vertices) glDeleteBuffers(1, &mb.vertices);
    if (mb.indices) glDeleteBuffers(1, &mb.indices);
    mb = {};
  }
  for (GLuint* vao : {&emptyVao_, &shadowVao_, &textVao_, &uiVao_})
    if (*vao) glDeleteVertexArrays(1, vao), *vao = 0;
  for (GLuint* b : {&instanceBuffer_, &shadowBuffer_, &textBuffer_, &uiBuffer_})
    if (*b) glDeleteBuffers(1, b), *b = 0;
  if (atlas_) glDeleteTextures(1, &atlas_), atlas_ = 0;
  ready_ = false;
}

void Renderer::Draw(const RenderList& list, int width, int height) {
  stats_ = {};
  if (!ready_ || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  // glClear obeys the write masks, so depth and all colour channels must be writable before it.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(list.look.skyHorizon.r, list.look.skyHorizon.g, list.look.skyHorizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The cleared alpha of 1 stays: a browser canvas would let the page show through anything
  // less.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // The passes below read this, so it must be set before the first of them.
  viewProjection_ = list.camera.projection * list.camera.view;

  glEnable(GL_DEPTH_TEST);
  // Equality must pass: the cleared depth is the far plane's own, and a strict test would reject
  // the sky there.
  glDepthFunc(GL_LEQUAL);
  // Our world is left-handed (+Z forward, +X right), so outward faces wind clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  DrawOpaque(list);
  // The sky goes after the opaque meshes, at the far plane, so only the pixels they left
  // uncovered are shaded (the track covers most of the screen).
  DrawSky(list);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still tested against the opaque depth but leave none of their own, so a
  // near one does not cut out what is drawn behind it later.
  glDepthMask(GL_FALSE);
  DrawShadows(list);
  DrawTransparent(list);
  DrawText3D(list);

  // From here list order alone decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (list.uiWidth > 0 && list.uiWidth < width) {
    // Shifts the UI into its column. With uiX 600 and uiWidth 700, UI x from 0 to 700 lands on
    // framebuffer pixels 600 to 1300. The full viewport is put back afterwards.
    glViewport(list.uiX, 0, list.uiWidth, height);
    DrawUi(list, list.uiWidth, height);
    glViewport(0, 0, width, height);
  } else {
    DrawUi(list, width, height);
  }
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
}

// Shared by the mesh, shadow and 3D text programs; the one passed in must already be in use.
void Renderer::SetLighting(GLuint program, const RenderList& list) {
  const Look& look = list.look;
  Uniform3(program, "uCameraPosition", list.camera.position);
  // The look stores the way the light travels, and the shader gets the way back to it: light going
  // straight down, (0, -1, 0), becomes (0, 1, 0).
  Uniform3(program, "uToLight", Normalize(-look.lightDirection));
  Uniform3(program, "uLightColor", look.lightColor);
  Uniform3(program, "uAmbientSky", look.ambientSky);
  Uniform3(program, "uAmbientGround", look.ambientGround);
  Uniform3(program, "uFogColor", look.fogColor);
  glUniform2f(glGetUniformLocation(program, "uFogRange"), look.fogStart, look.fogEnd);
}

// Turns off culling and depth writes for its single triangle, then restores both for the passes
// that follow.
void Renderer::DrawSky(const RenderList& list) {
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  UniformMat(skyProgram_, "uInverseViewProjection", viewProjection_.Inverse());
  Uniform3(skyProgram_, "uCameraPosition", list.camera.position);
  Uniform3(skyProgram_, "uSkyTop", list.look.skyTop);
  Uniform3(skyProgram_, "uSkyHorizon", list.look.skyHorizon);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

// Draws `count` instances packed by PushInstance in one call. The caller chooses the program, its
// uniforms and the front face. An empty batch or a kind outside the mesh table is dropped.
void Renderer::DrawInstances(MeshKind kind, const float* data, int count) {
  if (count <= 0 || kind >= MeshKind::Count) return;
  MeshBuffers& mb = meshes_[int(kind)];
  glBindVertexArray(mb.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * kInstanceFloats * sizeof(float)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(count) * kInstanceFloats * sizeof(float)),
                  data);
  // A matrix attribute takes four slots of four floats: locations 1 to 4 at float offsets 0, 4, 8
  // and 12, with the colour following at 16 in location 5.
  for (int i = 0; i < 4; ++i) Attrib(GLuint(1 + i), 4, kInstanceFloats, i * 4, true);
  Attrib(5, 4, kInstanceFloats, 16, true);
  glDrawElementsInstanced(GL_TRIANGLES, mb.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
  ++stats_.drawCalls;
  stats_.instances += count;
}

// Sorts instances into buckets by winding and mesh kind, so the whole list takes at most two calls
// per kind. Depth testing settles visibility, so the regrouping does not change what covers what.
// Clearing the buckets keeps their memory for the next frame.
void Renderer::DrawOpaque(const RenderList& list) {
  for (auto& side : buckets_)
    for (auto& b : side) b.clear();
  for (const MeshInstance& m : list.opaque)
    if (m.mesh < MeshKind::Count) PushInstance(buckets_[IsMirrored(m.model)][int(m.mesh)], m.model, m.color);
  // Particles join the plain boxes and share their call. A positive size scales all three axes
  // positively, so they belong with the unmirrored ones.
  for (const ParticleDraw& p : list.particles)
    PushInstance(buckets_[0][int(MeshKind::Box)], ParticleMatrix(p), p.color);
  glUseProgram(meshProgram_);
  UniformMat(meshProgram_, "uViewProjection", viewProjection_);
  SetLighting(meshProgram_, list);
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    // Mirrored models show their outside wound the other way; with the usual setting, culling
    // would remove their outer faces and leave the inner ones.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    for (int k = 0; k < int(MeshKind::Count); ++k) {
      const std::vector<float>& b = buckets_[mirrored][k];
      DrawInstances(MeshKind(k), b.data(), int(b.size() / kInstanceFloats));
    }
  }
  glFrontFace(GL_CW);
}

void Renderer::DrawShadows(const RenderList& list) {
  if (list.shadows.empty()) return;
  scratch_.clear();
  // The discs are raised a little, and the polygon offset below pulls them nearer in depth, so
  // they do not flicker against the ground they lie on.
  for (const BlobShadow& s : list.shadows)
    scratch_.insert(scratch_.end(), {s.position.x, s.position.y + 0.02f, s.position.z, s.radius,
                                     s.opacity});
  glUseProgram(shadowProgram_);
  UniformMat(shadowProgram_, "uViewProjection", viewProjection_);
  SetLighting(shadowProgram_, list);
  glBindVertexArray(shadowVao_);
  Upload(shadowBuffer_, scratch_);
  glDisable(GL_CULL_FACE);  // flat discs: seen from above whichever way they wind
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(list.shadows.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

// Blending depends on order, so instances are drawn from the furthest to the nearest, judged by
// each model's origin. Sorting works on indices and leaves the caller's list untouched.
void Renderer::DrawTransparent(const RenderList& list) {
  if (list.transparent.empty()) return;
  order_.resize(list.transparent.size());
  std::vector<float>& depth = depth_;
  depth.resize(list.transparent.size());
  for (size_t i = 0; i < list.transparent.size(); ++i) {
    const float* m = list.transparent[i].model.data();
    Vec3 p{m[12], m[13], m[14]};
    Vec3 d = p - list.camera.position;
    // Squared distance sorts the same way without a root: distances 3 and 5 compare as 9 and 25.
    depth[i] = Dot(d, d);
    order_[i] = int(i);
  }
  // Stable, so instances at equal distance keep their list order.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return depth[size_t(a)] > depth[size_t(b)]; });
  glUseProgram(meshProgram_);
  UniformMat(meshProgram_, "uViewProjection", viewProjection_);
  SetLighting(meshProgram_, list);
  // Runs of the same mesh kind and winding, furthest first, go in one call.
  size_t i = 0;
  // Only neighbours in the sorted order may merge. Box, box, sphere, box makes three calls: moving
  // the last box up to the first two would draw it before the sphere behind it.
  while (i < order_.size()) {
    const MeshInstance& first = list.transparent[size_t(order_[i])];
    bool mirrored = IsMirrored(first.model);
    scratch_.clear();
    size_t j = i;
    // The first instance matches itself, so a run holds at least one and the outer loop moves on.
    // Runs of an unknown kind are formed too, and DrawInstances drops them.
    for (; j < order_.size(); ++j) {
      const MeshInstance& m = list.transparent[size_t(order_[j])];
      if (m.mesh != first.mesh || IsMirrored(m.model) != mirrored) break;
      PushInstance(scratch_, m.model, m.color);
    }
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    DrawInstances(first.mesh, scratch_.data(), int(j - i));
    i = j;
  }
  glFrontFace(GL_CW);
}

// Gathers the glyphs of all texts into one buffer and draws them in one call. That works because
// the corners are moved to world space here and the colours travel with each vertex, so no text
// needs uniforms of its own. Texts are not sorted by distance; they blend in list order.
void Renderer::DrawText3D(const RenderList& list) {
  if (list.texts3d.empty()) return;
  const FontAtlasData& font = BuiltInFont();
  scratch_.clear();
  for (const TextDraw3D& t : list.texts3d) {
    const TextOutline o = OutlineFor(font, t.outlineWidth, t.size, t.outlineColor);
    for (const GlyphQuad& q : LayoutText(font, t.text, t.size, t.align)) {
      Vec3 c[4] = {t.model.TransformPoint({q.x0, q.y0, 0}), t.model.TransformPoint({q.x1, q.y0, 0}),
                   t.model.TransformPoint({q.x1, q.y1, 0}), t.model.TransformPoint({q.x0, q.y1, 0})};
      float uv[4][2] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
      // Two triangles share the diagonal from corner 0 to corner 2, giving six vertices, or 84
      // floats, per glyph.
      for (int k : {0, 1, 2, 0, 2, 3})
        scratch_.insert(scratch_.end(), {c[k].x, c[k].y, c[k].z, uv[k][0], uv[k][1], t.color.r,
                                         t.color.g, t.color.b, t.color.a, o.color.r, o.color.g,
                                         o.color.b, o.color.a, o.edge});
    }
  }
  if (scratch_.empty()) return;
  // Letters are flat and show from both sides. Culling is left off, as the UI pass needs it off
  // too.
  glDisable(GL_CULL_FACE);
  glUseProgram(text3dProgram_);
  UniformMat(text3dProgram_, "uViewProjection", viewProjection_);
  SetLighting(text3dProgram_, list);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glUniform1i(glGetUniformLocation(text3dProgram_, "uAtlas"), 0);
  // The atlas stores bytes but is sampled as 0 to 1, so the edge is scaled alike: 128 would become
  // about 0.502.
  glUniform1f(glGetUniformLocation(text3dProgram_, "uEdge"), float(font.edgeValue) / 255.0f);
  glBindVertexArray(textVao_);
  Upload(textBuffer_, scratch_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(scratch_.size() / kTextVertexFloats));
  ++stats_.drawCalls;
}

// `width` and `height` are those of the UI's own area, not always the framebuffer's. Shapes and
// texts share one vertex format, program and buffer, so a single call keeps the list order even
// where the two kinds alternate.
void Renderer::DrawUi(const RenderList& list, int width, int height) {
  if (list.ui.empty()) return;
  const FontAtlasData& font = BuiltInFont();
  scratch_.clear();
  // Adds one rectangle as six vertices. Each carries its screen position, its place within the
  // rectangle from (0, 0) to (w, h), the size itself, the four shape values, the atlas position
  // and both colours.
  auto quad = [&](float x0, float y0, float x1, float y1, const float shape[4], float w, float h,
                  float u0, float v0, float u1, float v1, Color c, Color outline) {
    float px[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float lc[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int k : {0, 1, 2, 0, 2, 3})
      scratch_.insert(scratch_.end(), {px[k][0], px[k][1], lc[k][0], lc[k][1], w, h, shape[0],
                                       shape[1], shape[2], shape[3], uv[k][0], uv[k][1], c.r, c.g,
                                       c.b, c.a, outline.r, outline.g, outline.b, outline.a});
  };
  const Color none{0, 0, 0, 0};
  for (const UiDraw& d : list.ui) {
    const Rect& r = d.rect;
    if (d.kind == UiDraw::Kind::Shape) {
      if (r.width <= 0 || r.height <= 0 || d.fillAmount <= 0) continue;
      // Packs method and direction into one number: 0 to 2 is the method, and 4 is added when
      // filling from the far end, so Vertical from the end is 5.
      float method = float(int(d.fillMethod)) + (d.fillFromEnd ? 4.0f : 0.0f);
      // The last value is 0 for a shape and 1 for a text. A negative radius becomes 0 and a fill
      // of 1.5 becomes 1.
      float shape[4] = {std::max(d.cornerRadius, 0.0f), std::min(d.fillAmount, 1.0f), method, 0};
      quad(r.x, r.y, r.x + r.width, r.y + r.height, shape, r.width, r.height, 0, 0, 0, 0, d.color, none);
    } else {
      // The glyph quads are offset from this anchor, which must match the alignment given to
      // LayoutText. For a rect at x 100 and 200 wide, it is 100 for left, 200 for centre and 300
      // for right.
      float ax = d.align == TextAlign::Left ? r.x : d.align == TextAlign::Center ? r.x + r.width * 0.5f
                                                                                  : r.x + r.width;
      float ay = r.y + r.height * 0.5f;
      const TextOutline o = OutlineFor(font, d.outlineWidth, d.fontSize, d.outlineColor);
      // For a text the first slot holds the outline's edge instead of a corner radius.
      const float shape[4] = {o.edge, 1, 0, 1};
      for (const GlyphQuad& q : LayoutText(font, d.text, d.fontSize, d.align))
        quad(ax + q.x0, ay + q.y0, ax + q.x1, ay + q.y1, shape, 1, 1, q.u0, q.v0, q.u1, q.v1, d.color,
             o.color);
    }
  }
  // The list may hold only skipped shapes and texts without glyphs.
  if (scratch_.empty()) return;
  glUseProgram(uiProgram_);
  glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), float(width), float(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glUniform1i(glGetUniformLocation(uiProgram_, "uAtlas"), 0);
  glUniform1f(glGetUniformLocation(uiProgram_, "uEdge"), float(font.edgeValue) / 255.0f);
  glBindVertexArray(uiVao_);
  Upload(uiBuffer_, scratch_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(scratch_.size() / kUiVertexFloats));
  ++stats_.drawCalls;
}

}  // namespace eng::render
