// A gate's label and value stay between its posts: every shipped level's gates, as the renderer
// would draw them, each glyph (with the atlas's margin, about the outline) inside the posts'
// inner edges, so "+60%" beside "-30%" never reads as one "+60%-30%", and still big enough to
// read from afar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/TextLayout.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/DoorController.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace {

void FindDoors(eng::GameObject& o, std::vector<game::DoorController*>& out) {
  if (auto* d = o.GetComponent<game::DoorController>()) out.push_back(d);
  for (eng::Transform* c : o.transform().children()) FindDoors(c->gameObject(), out);
}

// The inner edges of a gate's posts, world x.
bool PostEdges(const game::DoorController& door, float& left, float& right) {
  const eng::Transform* l = door.transform().Find("PostL");
  const eng::Transform* r = door.transform().Find("PostR");
  if (!l || !r) return false;
  const auto* lm = l->gameObject().GetComponent<eng::MeshRenderer>();
  const auto* rm = r->gameObject().GetComponent<eng::MeshRenderer>();
  if (!lm || !rm) return false;
  left = l->position().x + 0.5f * lm->size.x;
  right = r->position().x - 0.5f * rm->size.x;
  return true;
}

// The draw of a text: the same string at the same place.
const eng::render::TextDraw3D* DrawOf(const eng::render::RenderList& list, const eng::Text3D& text) {
  const eng::Vec3 p = text.transform().position();
  for (const eng::render::TextDraw3D& d : list.texts3d)
    if (d.text == text.text && std::abs(d.model.m[3][0] - p.x) < 1e-3f && std::abs(d.model.m[3][1] - p.y) < 1e-3f &&
        std::abs(d.model.m[3][2] - p.z) < 1e-3f)
      return &d;
  return nullptr;
}

class GateTextFit : public ::testing::TestWithParam<int> {};

TEST_P(GateTextFit, LabelAndValueStayBetweenThePosts) {
  eng::SetLogEcho(false);
  const int level = GetParam();
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("gate-text-fit");
  app::GameApp game;
  ASSERT_TRUE(testsupport::StartShippedGame(game, data, {.level = level}));
  eng::World& world = game.world();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  eng::render::RenderList list;
  eng::render::SceneCollector().Collect(world, list, 390, 844);

  std::vector<game::DoorController*> doors;
  for (eng::Transform* r : world.roots()) FindDoors(r->gameObject(), doors);
  ASSERT_FALSE(doors.empty()) << "level " << level << " has no gates";
  float smallestValue = 1e9f, leastRatio = 1e9f;  // the value's height, and over its label's
  for (const game::DoorController* door : doors) {
    float left = 0, right = 0;
    ASSERT_TRUE(PostEdges(*door, left, right)) << door->gameObject().path() << " has no posts to measure against";
    for (const eng::Text3D* text : {door->GetTypeText(), door->GetValueText()}) {
      ASSERT_NE(text, nullptr);
      SCOPED_TRACE(door->gameObject().path() + " \"" + text->text + "\"");
      const eng::render::TextDraw3D* d = DrawOf(list, *text);
      ASSERT_NE(d, nullptr) << "not drawn";
      const float x = d->model.m[3][0];
      float x0 = 1e9f, x1 = -1e9f;
      for (const auto& q : eng::render::LayoutText(eng::render::BuiltInFont(), d->text, d->size, d->align)) {
        x0 = std::min(x0, x + q.x0);
        x1 = std::max(x1, x + q.x1);
      }
      EXPECT_GE(x0, left) << "runs over the left post";
      EXPECT_LE(x1, right) << "runs over the right post";
      if (text == door->GetValueText()) smallestValue = std::min(smallestValue, d->size);
    }
    // Shrunk to fit, the value still reads as the gate's number, well above its caption.
    const eng::render::TextDraw3D* value = DrawOf(list, *door->GetValueText());
    const eng::render::TextDraw3D* label = DrawOf(list, *door->GetTypeText());
    if (value && label) leastRatio = std::min(leastRatio, value->size / label->size);
  }
  EXPECT_GE(leastRatio, 1.4f) << "a value drawn hardly bigger than its label";
  std::printf("level %d: %zu gate texts between their posts, the smallest value %.2f high, %.2f times its label\n",
              level, 2 * doors.size(), smallestValue, leastRatio);
  eng::SetLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Levels1To50, GateTextFit, ::testing::Range(1, 51));

}  // namespace
