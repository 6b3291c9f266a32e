#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/content/Instantiate.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasCoordinates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

using namespace eng;

namespace {

struct UiLayoutTest : ::testing::Test {
  World world;
  Canvas* canvas = nullptr;

  void SetUp() override {
    world.MakeCurrent();
    world.input().SetScreen(540, 960);  // half the 1080 x 1920 reference: scale 0.5
    canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
  }
  RectTransform* Element(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                         Vec2 anchored, Transform* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? parent : &canvas->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(anchored);
    return r;
  }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST_F(UiLayoutTest, ScaleWithScreenSizeMatchesWidthHeightOrBetween) {
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {1080, 1920, 0.5f, 1.0f},  {540, 960, 0.0f, 0.5f},     {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f}, {1080, 2400, 0.5f, std::sqrt(1.25f)},
      {2160, 1920, 0.5f, std::sqrt(2.0f)},  // blended in log space, not linearly (1.5)
      {0, 0, 0.5f, 1.0f},        // no screen yet: a usable scale, not zero
  };
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas->ScaleFor(540, 960), 2.0f);
}

TEST_F(UiLayoutTest, WorldPositionIsTheScreenPixelOfThePivot) {
  // Top-right corner, 20 x 30 canvas units in: at scale 0.5 that is 10 x 15 pixels.
  RectTransform* r = Element("Money", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30});
  Vec3 p = r->transform().position();
  EXPECT_NEAR(p.x, 530, 1e-3f);
  EXPECT_NEAR(p.y, 945, 1e-3f);
  ExpectRect(r->screenRect(), 430, 895, 100, 50);

  // A stretched child of it fills it, whatever its own position.
  RectTransform* fill = Element("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &r->transform());
  ExpectRect(fill->screenRect(), 430, 895, 100, 50);
}

TEST_F(UiLayoutTest, StretchedAnchorsFollowTheSafeAreaAndTheScreen) {
  world.input().SetScreen(1080, 2400);
  canvas->Refresh();
  // Safe area 100 px below the top: anchors (0, 0) .. (1, 2300 / 2400), zero offsets.
  RectTransform* safe = Element("Safe", {0, 0}, {1, 2300.0f / 2400.0f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectRect(safe->screenRect(), 0, 0, 1080, 2300);
  RectTransform* label = Element("Level", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 100}, {0, -50},
                                 &safe->transform());

  world.input().SetScreen(540, 1200);  // same shape, half the size
  canvas->Refresh();
  ExpectRect(safe->screenRect(), 0, 0, 540, 1150);
  Vec3 p = label->transform().position();
  EXPECT_NEAR(p.x, 270, 1e-3f);
  EXPECT_NEAR(p.y, 1150 - 50 * canvas->scale(), 1e-3f) << "the anchored offset is kept in canvas units";
}

TEST_F(UiLayoutTest, MovingTheTransformIsKeptAndReadAsTheAnchoredPosition) {
  RectTransform* coin = Element("Coin", {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {100, 100});
  // Code (a tween, a joystick) places the element by its world position in pixels.
  coin->transform().SetPosition({300, 400, 0});
  canvas->Refresh(true);
  Vec3 p = coin->transform().position();
  EXPECT_NEAR(p.x, 300, 1e-3f);
  EXPECT_NEAR(p.y, 400, 1e-3f);
  EXPECT_NEAR(coin->anchoredPosition().x, 600, 1e-3f);  // 300 px at scale 0.5
  EXPECT_NEAR(coin->anchoredPosition().y, 800, 1e-3f);

  // A later resize keeps that offset from the anchor, now at the new scale.
  world.input().SetScreen(1080, 1920);
  canvas->Refresh();
  p = coin->transform().position();
  EXPECT_NEAR(p.x, 600, 1e-3f);
  EXPECT_NEAR(p.y, 800, 1e-3f);
}

TEST_F(UiLayoutTest, ContentBuildsTheLayoutAndHiddenTemplatesArePlacedLater) {
  world.input().SetScreen(1080, 1920);
  int made = LoadSceneText(world, R"({"objects": [
    {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [
       {"name": "Bar", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
          "sizeDelta": [-40, 120], "anchoredPosition": [0, -10]},
         {"type": "UIImage", "fillAmount": 3, "color": [1, 0, 0, 1]}]},
       {"name": "Hidden", "active": false, "components": [
         {"type": "RectTransform", "anchoredPosition": [10, 20], "sizeDelta": [10, 10]}]}]}]})",
                           "hud.json");
  ASSERT_EQ(made, 1);
  GameObject* bar = world.Find("Hud/Bar");
  ASSERT_NE(bar, nullptr);
  ExpectRect(bar->GetComponent<RectTransform>()->screenRect(), 20, 1790, 1040, 120);
  EXPECT_FLOAT_EQ(bar->GetComponent<UIImage>()->fillAmount(), 1.0f) << "content values are clamped too";

  // An element hidden from the start is laid out all the same (the canvas places its tree).
  GameObject* hidden = world.Find("Hud/Hidden");
  ASSERT_NE(hidden, nullptr);
  Vec3 p = hidden->transform().position();
  EXPECT_NEAR(p.x, 550, 1e-3f);
  EXPECT_NEAR(p.y, 980, 1e-3f);
  // Shown later and moved at once, it stays where it was put.
  hidden->SetActive(true);
  hidden->transform().SetPosition({5, 6, 0});
  world.Step(1.0f / 60);
  EXPECT_NEAR(hidden->transform().position().x, 5, 1e-3f);
}

TEST(UiImage, FillAmountStaysWithinZeroToOne) {
  struct Case {
    float in, out;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  World world;
  auto* image = world.CreateObject("Bar")->AddComponent<UIImage>();
  for (const Case& c : cases) {
    image->SetFillAmount(c.in);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
  }
}

TEST_F(UiLayoutTest, CanvasPositionsConvertBothWays) {
  // Scale 0.5, centre (270, 480): the screen's bottom-left is (-540, -960) canvas units.
  Vec2 c = ScreenToCanvasPosition(*canvas, {0, 0});
  EXPECT_NEAR(c.x, -540, 1e-3f);
  EXPECT_NEAR(c.y, -960, 1e-3f);
  Vec2 s = CanvasPositionToScreen(*canvas, {100, -200});
  EXPECT_NEAR(s.x, 320, 1e-3f);
  EXPECT_NEAR(s.y, 380, 1e-3f);
  // An element anchored at the centre sits exactly at that canvas position.
  RectTransform* r = Element("Focus", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {100, -200});
  EXPECT_NEAR(r->transform().position().x, s.x, 1e-3f);
  EXPECT_NEAR(r->transform().position().y, s.y, 1e-3f);
}
