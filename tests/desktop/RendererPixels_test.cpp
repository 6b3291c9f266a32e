// The renderer's passes checked by their pixels, in a small hidden window. Run under an X
// server (window_gl_tests.sh starts one).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/shell/Window.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCollector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace eng::render {
namespace {

constexpr int kSize = 96;

struct Pixel {
  int r, g, b;
};

class RendererPixelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shell::WindowOptions o;
    o.width = kSize;
    o.height = kSize;
    o.visible = false;
    o.resizable = false;
    window = new shell::Window;
    ASSERT_TRUE(window->Open(o));
    renderer = new Renderer;
    ASSERT_TRUE(renderer->Init());
  }
  static void TearDownTestSuite() {
    delete renderer;
    delete window;
  }

  // Looking straight down at a white floor from 10 units up; no fog.
  static RenderList Floor() {
    RenderList l;
    Vec3 eye{0, 10, 0};
    l.camera.view = Mat4::View(eye, Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
    l.camera.projection = Mat4::Perspective(60, 1, 0.3f, 100);
    l.camera.position = eye;
    l.look.fogStart = 500;
    l.look.fogEnd = 600;
    l.opaque.push_back({MeshKind::Box, Mat4::TRS({0, -0.5f, 0}, Quat::Identity(), {40, 1, 40}), {1, 1, 1, 1}});
    return l;
  }

  // Draws and reads one pixel (origin bottom-left) before the frame is shown.
  static Pixel Draw(const RenderList& l, int x = kSize / 2, int y = kSize / 2) {
    int w = window->framebufferWidth(), h = window->framebufferHeight();
    renderer->Draw(l, w, h);
    unsigned char px[4] = {};
    glReadPixels(x * w / kSize, y * h / kSize, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    window->SwapBuffers();
    return {px[0], px[1], px[2]};
  }

  // Draws and reads the middle row, left to right.
  static std::vector<Pixel> DrawRow(const RenderList& l) {
    int w = window->framebufferWidth(), h = window->framebufferHeight();
    renderer->Draw(l, w, h);
    std::vector<unsigned char> px(size_t(w) * 4);
    glReadPixels(0, h / 2, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    window->SwapBuffers();
    std::vector<Pixel> row;
    for (int x = 0; x < w; ++x) row.push_back({px[size_t(x) * 4], px[size_t(x) * 4 + 1], px[size_t(x) * 4 + 2]});
    return row;
  }
  static int Darkest(const std::vector<Pixel>& row) {
    int d = 255;
    for (const Pixel& p : row) d = std::min(d, p.r);
    return d;
  }

  static UiDraw Shape(Rect r, float fill, FillMethod m, bool fromEnd) {
    UiDraw d;
    d.rect = r;
    d.color = {1, 0, 0, 1};
    d.fillAmount = fill;
    d.fillMethod = m;
    d.fillFromEnd = fromEnd;
    return d;
  }

  static shell::Window* window;
  static Renderer* renderer;
};

shell::Window* RendererPixelsTest::window = nullptr;
Renderer* RendererPixelsTest::renderer = nullptr;

TEST_F(RendererPixelsTest, TheSkyFillsWhatTheMeshesLeaveFromHorizonToTop) {
  RenderList l;
  Vec3 eye{0, 1, 0};
  l.camera.view = Mat4::View(eye, Quat::Identity());  // looking along +Z at the horizon
  l.camera.projection = Mat4::Perspective(90, 1, 0.3f, 100);
  l.camera.position = eye;
  l.look.skyTop = {0, 0, 1, 1};
  l.look.skyHorizon = {1, 1, 1, 1};
  // A red box low in the view: the sky must not be drawn over it.
  l.opaque.push_back({MeshKind::Box, Mat4::TRS({0, -1, 6}, Quat::Identity(), {4, 2, 1}), {1, 0, 0, 1}});
  Pixel top = Draw(l, kSize / 2, kSize - 2);
  Pixel horizon = Draw(l, kSize / 2, kSize / 2 + 1);
  Pixel box = Draw(l, kSize / 2, kSize / 4);
  EXPECT_LT(top.r, horizon.r - 80);
  EXPECT_GT(top.b, 200);
  EXPECT_GT(box.r, box.b + 60) << "the sky covered a mesh";
}

TEST_F(RendererPixelsTest, BlobShadowsDarkenTheGround) {
  Pixel floor = Draw(Floor());
  RenderList l = Floor();
  l.shadows.push_back({{0, 0, 0}, 2.0f, 0.6f});
  Pixel shadowed = Draw(l);
  EXPECT_GT(floor.r, 150);
  EXPECT_LT(shadowed.r, floor.r - 40) << "no shadow drawn";
}

TEST_F(RendererPixelsTest, MirroredAndPlainMeshesBothShowTheirOutside) {
  // A blue box hidden inside a red one: seen only if the red box's near faces are culled.
  for (float sx : {2.0f, -2.0f}) {
    RenderList l = Floor();
    l.opaque.push_back({MeshKind::Box, Mat4::TRS({0, 2, 0}, Quat::Identity(), {sx, 2, 2}), {1, 0, 0, 1}});
    l.opaque.push_back({MeshKind::Box, Mat4::TRS({0, 2, 0}, Quat::Identity(), {1, 1, 1}), {0, 0, 1, 1}});
    Pixel p = Draw(l);
    EXPECT_GT(p.r, p.b + 60) << "scale x " << sx << ": the box was drawn inside out";
  }
}

TEST_F(RendererPixelsTest, TransparentMeshesBlendOverWhatIsBehind) {
  RenderList l = Floor();
  l.transparent.push_back({MeshKind::Box, Mat4::TRS({0, 1, 0}, Quat::Identity(), {3, 0.2f, 3}), {0, 0, 1, 0.5f}});
  Pixel p = Draw(l);
  EXPECT_GT(p.b, p.r + 30);
  EXPECT_GT(p.r, 40) << "the floor does not show through";
}

TEST_F(RendererPixelsTest, UiShapesAreCutAtTheirFillAmount) {
  struct Case {
    FillMethod method;
    bool fromEnd;
    int filledX, filledY, emptyX, emptyY;
  } cases[] = {
      {FillMethod::Horizontal, false, 20, 48, 76, 48},
      {FillMethod::Horizontal, true, 76, 48, 20, 48},
      {FillMethod::Vertical, false, 48, 20, 48, 76},
      {FillMethod::Vertical, true, 48, 76, 48, 20},
      {FillMethod::Radial360, false, 70, 60, 26, 60},  // clockwise from the top: right half first
  };
  for (const Case& c : cases) {
    RenderList l = Floor();
    l.ui.push_back(Shape({0, 0, float(kSize), float(kSize)}, 0.5f, c.method, c.fromEnd));
    Pixel filled = Draw(l, c.filledX, c.filledY);
    Pixel empty = Draw(l, c.emptyX, c.emptyY);
    EXPECT_GT(filled.r, filled.g + 100) << "method " << int(c.method) << " fromEnd " << c.fromEnd;
    EXPECT_GT(empty.g, 150) << "method " << int(c.method) << " fromEnd " << c.fromEnd;
  }
}

TEST_F(RendererPixelsTest, RoundedCornersAreCutAway) {
  RenderList l = Floor();
  UiDraw d = Shape({8, 8, 80, 80}, 1, FillMethod::Horizontal, false);
  d.cornerRadius = 30;
  l.ui.push_back(d);
  EXPECT_GT(Draw(l, 10, 10).g, 150);  // in the corner
  Pixel inside = Draw(l, 48, 48);
  EXPECT_GT(inside.r, inside.g + 100);
}

TEST_F(RendererPixelsTest, TextShowsInTheUiAndInTheWorld) {
  RenderList ui = Floor();
  UiDraw t;
  t.kind = UiDraw::Kind::Text;
  t.text = "I";
  t.rect = {0, 0, float(kSize), float(kSize)};
  t.fontSize = 80;
  t.color = {0, 0, 0, 1};
  ui.ui.push_back(t);
  EXPECT_LT(Draw(ui).r, 80) << "no UI text";

  RenderList world = Floor();
  // Flat on the floor, facing up at the camera: rotated so its -Z side looks up.
  world.texts3d.push_back({"I", Mat4::TRS({0, 0.05f, 0}, Quat::Euler(-90, 0, 0), {1, 1, 1}), 6.0f, {0, 0, 0, 1},
                           TextAlign::Center});
  EXPECT_LT(Draw(world).r, 80) << "no 3D text";
}

// White text on the white floor: only its outline can show it. The outline stays outside the
// glyph (the stem's middle is still white) and fades with the text.
TEST_F(RendererPixelsTest, WhiteTextOnWhiteShowsByItsOutline) {
  const int floor = Darkest(DrawRow(Floor()));
  struct Case {
    const char* what;
    bool world;
    float textAlpha, outlineWidth;
    int darkestAtLeast, darkestAtMost;
  } cases[] = {
      {"UI, outlined", false, 1, 5, 0, floor - 100},
      {"UI, no outline", false, 1, 0, floor - 3, 255},
      {"UI, outlined, fading out", false, 0.25f, 5, floor * 6 / 10, floor - 20},
      {"3D, outlined", true, 1, 0.5f, 0, floor - 100},
      {"3D, no outline", true, 1, 0, floor - 3, 255},
  };
  for (const Case& c : cases) {
    RenderList l = Floor();
    const Color white{1, 1, 1, c.textAlpha}, dark{0, 0, 0.1f, 1};
    if (c.world) {
      l.texts3d.push_back({"I", Mat4::TRS({0, 0.05f, 0}, Quat::Euler(-90, 0, 0), {1, 1, 1}), 8.0f, white,
                           TextAlign::Center, dark, c.outlineWidth});
    } else {
      UiDraw t;
      t.kind = UiDraw::Kind::Text;
      t.text = "I";
      t.rect = {0, 0, float(kSize), float(kSize)};
      t.fontSize = 80;
      t.color = white;
      t.outlineColor = dark;
      t.outlineWidth = c.outlineWidth;
      l.ui.push_back(t);
    }
    std::vector<Pixel> row = DrawRow(l);
    int darkest = Darkest(row);
    EXPECT_GE(darkest, c.darkestAtLeast) << c.what;
    EXPECT_LE(darkest, c.darkestAtMost) << c.what;
    EXPECT_GE(row[row.size() / 2].r, floor - 3) << c.what << ": the outline covers the glyph";
  }
}

// What content gets without asking: a UI text's own default outline shows white text on white.
TEST_F(RendererPixelsTest, TheDefaultUiTextOutlineShowsWhiteOnWhite) {
  World world;
  world.input().SetScreen(kSize, kSize);
  GameObject* canvas = world.CreateObject("HUD");
  canvas->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
  GameObject* label = world.CreateObject("Label", &canvas->transform());
  label->AddComponent<RectTransform>()->SetSizeDelta({float(kSize), float(kSize)});
  auto* text = label->AddComponent<UIText>();
  text->SetText("I");
  text->fontSize = 80;
  canvas->GetComponent<Canvas>()->Refresh(true);
  RenderList l;
  SceneCollector().Collect(world, l, kSize, kSize);
  ASSERT_EQ(l.ui.size(), 1u);
  RenderList floor = Floor();
  l.camera = floor.camera;
  l.look = floor.look;
  l.opaque = floor.opaque;
  EXPECT_LT(Darkest(DrawRow(l)), Darkest(DrawRow(floor)) - 80);
}

}  // namespace
}  // namespace eng::render
