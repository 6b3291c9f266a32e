#pragma once
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"
#include "engine/visual/MeshKind.h"
#include "engine/visual/SceneLook.h"
#include "engine/visual/TextAlign.h"

namespace eng::render {

// Everything one frame draws, as plain data. The scene collector fills it from a World; tests
// and demos fill it by hand. The renderer never looks at the scene itself.

struct CameraView {
  Mat4 view;
  Mat4 projection;
  Vec3 position{};
};

struct MeshInstance {
  MeshKind mesh = MeshKind::Box;
  Mat4 model;
  Color color;
};

struct BlobShadow {
  Vec3 position{};  // on the ground
  float radius = 0.5f;
  float opacity = 0.35f;
};

enum class ParticleShape : uint8_t { Cube, Flake };

struct ParticleDraw {
  Vec3 position{};
  float size = 0.1f;
  Color color;
  Vec3 rotation{};  // Euler degrees
  ParticleShape shape = ParticleShape::Cube;
};

// 3D text in the model's XY plane, read from its -Z side; `size` is the line height and
// `outlineWidth` the outline's width, both in model units (0: no outline).
struct TextDraw3D {
  std::string text;
  Mat4 model;
  float size = 1.0f;
  Color color;
  TextAlign align = TextAlign::Center;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
};

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

// One UI element in screen pixels (origin bottom-left), drawn in list order: later on top.
// A shape is a rounded rectangle cut down to `fillAmount`; a text is laid out in its rect,
// centred vertically, with an outline `outlineWidth` pixels wide (0: none).
struct UiDraw {
  enum class Kind : uint8_t { Shape, Text } kind = Kind::Shape;
  Rect rect;
  Color color;
  float cornerRadius = 0;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillFromEnd = false;  // right, top or anticlockwise instead
  std::string text;
  float fontSize = 32;  // line height in pixels
  TextAlign align = TextAlign::Center;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
};

struct RenderList {
  CameraView camera;
  Look look;
  // Where the game's own screen (its UI and input) lies in the framebuffer, when it is a
  // column of a wider window whose sides show more of the world. Width 0: the whole
  // framebuffer.
  int uiX = 0, uiWidth = 0;
  std::vector<MeshInstance> opaque;
  std::vector<MeshInstance> transparent;
  std::vector<BlobShadow> shadows;
  std::vector<ParticleDraw> particles;
  std::vector<TextDraw3D> texts3d;
  std::vector<UiDraw> ui;

  void Clear() {
    opaque.clear();
    transparent.clear();
    shadows.clear();
    particles.clear();
    texts3d.clear();
    ui.clear();
  }
};

}  // namespace eng::render
