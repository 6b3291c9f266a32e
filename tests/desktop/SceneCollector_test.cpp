/*
 * Builds small scenes in a World, runs the collector over them and checks the RenderList that
 * comes out, so no window or drawing is needed. Each test sets up objects and components, calls
 * the fixture's Collect, then compares the meshes, shadows, texts, particles, camera or UI draws
 * with values worked out by hand. Tests with canvases also set the screen size and refresh each
 * canvas before collecting, because they never step the world.
 */
#include "engine/render/SceneCollector.h"

#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/ParticleLook.h"
#include "engine/visual/SceneLook.h"
#include "engine/visual/Text3D.h"

namespace eng::render {
namespace {

// A model matrix keeps its translation in m[3], so this is where the object's local origin lands
// in the world.
Vec3 Origin(const Mat4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// GoogleTest makes a new fixture for each test, so each one starts with its own World and object
// counts don't carry over.
class SceneCollectorTest : public ::testing::Test {
 protected:
  // Without a parent the object becomes a root, and pos is then its world position; with one, pos
  // is relative to the parent.
  GameObject* Make(const char* name, Vec3 pos, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetLocalPosition(pos);
    return o;
  }
  RenderList Collect() {
    RenderList list;
    // Tests that call SetScreen use this same 540 x 960, so the world's input and the collector
    // agree on the screen.
    SceneCollector().Collect(world, list, 540, 960);
    return list;
  }
  World world;
};

TEST_F(SceneCollectorTest, PlacesMeshesAtTheirWorldPlacementWithSizeAndOffset) {
  GameObject* parent = Make("Parent", {10, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = Make("Child", {1, 0, 0}, parent);
  auto* mr = child->AddComponent<MeshRenderer>();
  mr->mesh = MeshKind::Sphere;
  mr->size = {1, 3, 1};
  mr->offset = {0, 0.5f, 0};
  mr->color = {0.1f, 0.2f, 0.3f, 1};

  RenderList list = Collect();
  ASSERT_EQ(list.opaque.size(), 1u);
  const MeshInstance& m = list.opaque[0];
  EXPECT_EQ(m.mesh, MeshKind::Sphere);
  EXPECT_EQ(m.color, mr->color);
  // Parent scale 2 applies to the child's offset and to the mesh size.
  Vec3 p = Origin(m.model);
  // x is 10 + 2 * 1 = 12, and y is the mesh offset 0.5 doubled by the parent.
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 1);
  // With no rotation the diagonal holds the pure scale: 3 * 2 = 6 in y and 1 * 2 = 2 in x.
  EXPECT_FLOAT_EQ(m.model.m[1][1], 6);
  EXPECT_FLOAT_EQ(m.model.m[0][0], 2);
}

TEST_F(SceneCollectorTest, SkipsInactiveObjectsTheirChildrenAndDisabledRenderers) {
  GameObject* hidden = Make("Hidden", {});
  hidden->AddComponent<MeshRenderer>();
  // This child is never switched off itself; it has to vanish because its parent is inactive.
  Make("Child", {}, hidden)->AddComponent<MeshRenderer>();
  hidden->SetActive(false);
  Make("Off", {})->AddComponent<MeshRenderer>()->SetEnabled(false);
  Make("Shown", {})->AddComponent<MeshRenderer>();
  Make("EmptyText", {})->AddComponent<Text3D>();

  RenderList list = Collect();
  // Four renderers were added, and only Shown's may come through.
  EXPECT_EQ(list.opaque.size(), 1u);
  EXPECT_TRUE(list.texts3d.empty());
}

TEST_F(SceneCollectorTest, SortsTransparentMeshesOutAndCastsShadowsOnTheLooksGround) {
  auto* gate = Make("Gate", {0, 1, 5})->AddComponent<MeshRenderer>();
  gate->transparent = true;
  GameObject* runner = Make("Runner", {2, 1, 3});
  runner->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  auto* body = runner->AddComponent<MeshRenderer>();
  body->blobShadow = true;
  body->shadowRadius = 0.4f;
  // The look comes later in the scene than the runner; its ground still applies.
  auto* look = Make("Look", {})->AddComponent<SceneLook>();
  look->groundHeight = 0.25f;
  look->fogEnd = 77;

  RenderList list = Collect();
  EXPECT_EQ(list.transparent.size(), 1u);
  EXPECT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_FLOAT_EQ(list.shadows[0].position.x, 2);
  // The height comes from the look's ground, not from the runner's own y of 1, while x and z
  // follow the runner.
  EXPECT_FLOAT_EQ(list.shadows[0].position.y, 0.25f);
  EXPECT_FLOAT_EQ(list.shadows[0].position.z, 3);
  // The radius grows with the object: 0.4 * 1.5 = 0.6.
  EXPECT_FLOAT_EQ(list.shadows[0].radius, 0.6f);
  EXPECT_FLOAT_EQ(list.look.fogEnd, 77);
}

TEST_F(SceneCollectorTest, CollectsTextWithItsPlacement) {
  GameObject* label = Make("Label", {0, 2, 40});
  auto* text = label->AddComponent<Text3D>();
  text->SetText("+10");
  text->size = 1.5f;
  text->alignment = TextAlign::Left;

  RenderList list = Collect();
  ASSERT_EQ(list.texts3d.size(), 1u);
  EXPECT_EQ(list.texts3d[0].text, "+10");
  EXPECT_FLOAT_EQ(list.texts3d[0].size, 1.5f);
  EXPECT_EQ(list.texts3d[0].align, TextAlign::Left);
  EXPECT_FLOAT_EQ(Origin(list.texts3d[0].model).z, 40);
}

TEST_F(SceneCollectorTest, DrawsLiveParticlesInTheShapeTheirLookAsksFor) {
  GameObject* fx = Make("Confetti", {0, 3, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->bursts = {ParticleBurst{}};
  ps->bursts[0].count = 12;
  // Far longer than the 0.05 s simulated below, so the burst is still alive when the list is
  // collected.
  ps->startLifetime = 5;
  fx->AddComponent<ParticleLook>()->shape = ParticleLook::Shape::Flake;
  ps->Play();
  ps->Simulate(0.05f);
  // Without this, no particles at all would match an empty list and the loop below would check
  // nothing.
  ASSERT_GT(ps->particleCount(), 0);

  RenderList list = Collect();
  ASSERT_EQ(int(list.particles.size()), ps->particleCount());
  for (const ParticleDraw& p : list.particles) EXPECT_EQ(p.shape, ParticleShape::Flake);
}

TEST_F(SceneCollectorTest, SeesThroughTheMainCamera) {
  GameObject* cam = Make("Main Camera", {0, 8, -10});
  cam->SetTag("MainCamera");
  cam->transform().SetLocalEulerAngles({30, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50;
  world.input().SetScreen(540, 960);

  RenderList list = Collect();
  EXPECT_EQ(list.camera.position, (Vec3{0, 8, -10}));
  // Compared with the camera's own matrices, so this shows that they are passed on unchanged, not
  // that their values are right.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      EXPECT_FLOAT_EQ(list.camera.view.m[c][r], camera->viewMatrix().m[c][r]);
      EXPECT_FLOAT_EQ(list.camera.projection.m[c][r], camera->projectionMatrix().m[c][r]);
    }
}

TEST_F(SceneCollectorTest, DrawsCanvasesInSortingOrderInScreenPixels) {
  world.input().SetScreen(540, 960);
  auto makeCanvas = [&](const char* name, int order) {
    GameObject* o = Make(name, {});
    auto* canvas = o->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    // One canvas unit is two pixels, which is why the sizes expected below are double those set
    // here.
    canvas->scaleFactor = 2;
    canvas->sortingOrder = order;
    return o;
  };
  GameObject* hud = makeCanvas("HUD", 5);
  GameObject* bar = Make("Bar", {}, hud);
  auto* barRect = bar->AddComponent<RectTransform>();
  barRect->SetSizeDelta({100, 20});
  auto* image = bar->AddComponent<UIImage>();
  image->cornerRadius = 4;
  image->fillMethod = ImageFillMethod::Vertical;
  image->fillFromEnd = true;
  image->SetFillAmount(0.25f);
  GameObject* label = Make("Label", {}, hud);
  label->AddComponent<RectTransform>()->SetSizeDelta({200, 40});
  auto* text = label->AddComponent<UIText>();
  text->SetText("LEVEL 3");
  text->fontSize = 30;
  GameObject* back = makeCanvas("Back", -1);  // made later, drawn first
  Make("Panel", {}, back)->AddComponent<RectTransform>();
  back->transform().GetChild(0)->gameObject().AddComponent<UIImage>();
  Make("Empty", {}, hud)->AddComponent<RectTransform>();
  // Children are counted in the order they were made: Bar is 0, Label 1 and Empty 2. Adding a
  // child to the HUD before this one would shift the index.
  hud->transform().GetChild(2)->gameObject().AddComponent<UIText>();  // no text: nothing drawn
  hud->GetComponent<Canvas>()->Refresh(true);
  back->GetComponent<Canvas>()->Refresh(true);

  RenderList list = Collect();
  // Panel, bar and label. Back comes first by its order of -1, then the HUD's children in the
  // order they were made.
  ASSERT_EQ(list.ui.size(), 3u);
  EXPECT_EQ(list.ui[0].kind, UiDraw::Kind::Shape);  // the back canvas's panel
  const UiDraw& b = list.ui[1];
  EXPECT_EQ(b.kind, UiDraw::Kind::Shape);
  // 100 x 20 canvas units at a scale of 2. The corner radius doubles in the same way, from 4 to 8,
  // but the fill amount is a fraction and stays 0.25.
  EXPECT_FLOAT_EQ(b.rect.width, 200);
  EXPECT_FLOAT_EQ(b.rect.height, 40);
  EXPECT_FLOAT_EQ(b.rect.x + b.rect.width / 2, 270);  // centred on the screen
  EXPECT_FLOAT_EQ(b.cornerRadius, 8);
  EXPECT_FLOAT_EQ(b.fillAmount, 0.25f);
  EXPECT_EQ(b.fillMethod, FillMethod::Vertical);
  EXPECT_TRUE(b.fillFromEnd);
  const UiDraw& t = list.ui[2];
  EXPECT_EQ(t.kind, UiDraw::Kind::Text);
  EXPECT_EQ(t.text, "LEVEL 3");
  EXPECT_FLOAT_EQ(t.fontSize, 60);
}

TEST_F(SceneCollectorTest, TextOutlinesComeFromContentAndScaleWithTheirText) {
  world.input().SetScreen(540, 960);
  const char* scene = R"({"objects": [
    {"name": "HUD", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize", "scaleFactor": 2}],
     "children": [
       {"name": "Hint", "components": [{"type": "RectTransform", "sizeDelta": [400, 60]},
         {"type": "UIText", "text": "TAP", "fontSize": 30, "outlineWidth": 3, "outlineColor": "#10204080"}]},
       {"name": "Plain", "components": [{"type": "RectTransform", "sizeDelta": [400, 60]},
         {"type": "UIText", "text": "OFF", "outlineWidth": 0}]}]},
    {"name": "Count", "components": [{"type": "Text3D", "text": "7", "size": 0.5,
      "outlineWidth": 0.04, "outlineColor": [0.2, 0.1, 0, 1]}]}]})";
  // Two is the number of root objects, HUD and Count; the nested Hint and Plain are not counted.
  ASSERT_EQ(LoadSceneText(world, scene, "outline.json"), 2);
  // HUD is listed first in the scene, so it is root 0.
  world.roots()[0]->gameObject().GetComponent<Canvas>()->Refresh(true);

  RenderList list = Collect();
  ASSERT_EQ(list.ui.size(), 2u);
  const UiDraw& hint = list.ui[0];
  EXPECT_FLOAT_EQ(hint.fontSize, 60);
  // 3 units * scale 2 = 6 pixels.
  EXPECT_FLOAT_EQ(hint.outlineWidth, 6) << "the outline is in canvas units, like the font size";
  // The hex colour is read as red, green, blue, alpha, so 40 is the blue byte and 80 the alpha.
  EXPECT_NEAR(hint.outlineColor.b, 0x40 / 255.0f, 1e-6f);
  EXPECT_NEAR(hint.outlineColor.a, 0x80 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(list.ui[1].outlineWidth, 0);
  ASSERT_EQ(list.texts3d.size(), 1u);
  // This text is under no canvas and its object is unscaled, so the width arrives as written.
  EXPECT_FLOAT_EQ(list.texts3d[0].outlineWidth, 0.04f);
  EXPECT_EQ(list.texts3d[0].outlineColor, (Color{0.2f, 0.1f, 0, 1}));
}

}  // namespace
}  // namespace eng::render
