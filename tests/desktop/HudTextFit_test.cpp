// HUD texts fit their pills at any balance and level: the shipped HUD on a 390 x 844 phone,
// with the largest money texts and a five-digit level, as the renderer would draw it. Every
// glyph of the money counter, the level label and the progress bar's numbers lies inside its
// text's rect (and so inside its pill), at a size still readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UIText.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/UIManager.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace {

constexpr int kWidth = 390, kHeight = 844;

struct Drawn {
  bool found = false;
  float left = 0, right = 0;  // the glyphs' extent, pixels
  eng::Rect rect{};
  float fontSize = 0;
};

// The first text draw of `text`: where its glyph quads (each with the atlas's margin round the
// glyph, about the outline's width) land against its rect.
Drawn Find(const eng::render::RenderList& list, const std::string& text) {
  Drawn d;
  for (const eng::render::UiDraw& u : list.ui) {
    if (u.kind != eng::render::UiDraw::Kind::Text || u.text != text) continue;
    d.found = true;
    d.rect = u.rect;
    d.fontSize = u.fontSize;
    const float centre = u.rect.x + u.rect.width * 0.5f;
    d.left = 1e9f, d.right = -1e9f;
    for (const auto& q : eng::render::LayoutText(eng::render::BuiltInFont(), u.text, u.fontSize, u.align)) {
      d.left = std::min(d.left, centre + q.x0);
      d.right = std::max(d.right, centre + q.x1);
    }
    return d;
  }
  return d;
}

// Drawn inside its rect, at a readable size.
void ExpectFits(const eng::render::RenderList& list, const std::string& t) {
  SCOPED_TRACE(t);
  const Drawn d = Find(list, t);
  ASSERT_TRUE(d.found) << "not drawn";
  EXPECT_GE(d.left, d.rect.x) << "runs out of its rect on the left";
  EXPECT_LE(d.right, d.rect.x + d.rect.width) << "runs out of its rect on the right";
  // Still a readable line: at least 11 CSS pixels high.
  EXPECT_GE(d.fontSize, 11.0f) << "shrunk to " << d.fontSize << " px";
  std::printf("%-12s drawn %.1f px high in a rect %.1f px wide (%.1f px of glyphs)\n", t.c_str(), d.fontSize,
              d.rect.width, d.right - d.left);
}

TEST(HudTextFit, LargeBalancesAndLevelNumbersStayInsideTheirPills) {
  eng::SetLogEcho(false);
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("hud-fit");
  app::GameApp game;
  ASSERT_TRUE(testsupport::StartShippedGame(game, data, {.level = 98765, .width = kWidth, .height = kHeight, .seed = 3}));
  eng::World& world = game.world();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  auto* ui = game::UIManager::Instance;
  ASSERT_NE(ui, nullptr);

  const struct {
    float balance;
    std::string moneyText;
  } balances[] = {{7.5f, "7.5$"}, {999900, "999.9K$"}, {12350000, "12.35M$"}, {9.87e8f, ""}};
  for (const auto& b : balances) {
    ui->UpdateCollectableCounter(b.balance);
    world.Step(1.0f / 60);
    eng::render::RenderList list;
    eng::render::SceneCollector().Collect(world, list, kWidth, kHeight);
    const eng::GameObject* counter = world.Find("Canvas/SafeArea/MoneyBar/MoneyText");
    ASSERT_NE(counter, nullptr);
    const std::string shown = counter->GetComponent<eng::UIText>()->text;
    if (!b.moneyText.empty()) {
      EXPECT_EQ(shown, b.moneyText);
    }
    for (const std::string& t : {shown, std::string("LEVEL 98765")}) ExpectFits(list, t);
  }
  // The progress bar's level numbers show once the run is on.
  game::GameManager::SetGamePhase(game::GameManager::GamePhase::Running);
  world.Step(1.0f / 60);
  eng::render::RenderList list;
  eng::render::SceneCollector().Collect(world, list, kWidth, kHeight);
  for (const char* t : {"98765", "98766"}) ExpectFits(list, t);
  game::GameManager::SetGamePhase(game::GameManager::GamePhase::Start);
  eng::SetLogEcho(true);
}

}  // namespace
