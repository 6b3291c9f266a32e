// The chase view on a 1170 x 2532 phone screen (390 x 844 at device scale 3), mid-run with a
// full crowd: every live enemy up to 12 units behind the runner is on screen with a margin,
// yet the crowd fills the screen's lower part (a lens opened wide keeps it small in the
// middle), and the next gate's value can be read when it is 30 units ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/view/Camera.h"
#include "engine/visual/Text3D.h"
#include "game/combat/DoorController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "support/ShippedGame.h"
#include "support/UniqueTempDir.h"

namespace {

constexpr int kWidth = 1170, kHeight = 2532;
constexpr float kMarginFraction = 0.04f;
// The shipped lens brings the crowd within 4.6 to 7.5 % of an edge; one opened from 42 to 60
// degrees leaves it 11 to 13 % away and the gate values a third smaller (46 px, from 70).
constexpr float kMostMarginFraction = 0.10f;
constexpr float kBehind = 12;
constexpr float kGateAhead = 30;
constexpr float kMinTextPixels = 55;

struct Framing {
  int enemiesChecked = 0;
  float worstMarginPx = 1e9f;   // the closest any live enemy came to an edge of the screen
  std::string worstWhere;
  float gateTextPx = -1;        // the next gate's value text, measured 30 units ahead
};

// The screen-space box of an enemy: its feet and the top of its head, both sides of its body.
float EdgeMargin(const eng::Camera& cam, eng::Vec3 feet, std::string& where) {
  float margin = 1e9f;
  for (float dx : {-0.3f, 0.3f})
    for (float dy : {0.0f, 1.3f}) {
      const eng::Vec3 s = cam.WorldToScreenPoint({feet.x + dx, feet.y + dy, feet.z});
      if (s.z <= 0) return -1e9f;  // behind the camera
      const float m = std::min({s.x, float(kWidth) - s.x, s.y, float(kHeight) - s.y});
      if (m < margin) {
        margin = m;
        where = "enemy at (" + std::to_string(feet.x) + ", " + std::to_string(feet.z) + ")";
      }
    }
  return margin;
}

// Plays `level` without steering from the first tap until the runner is past its second gate
// row, measuring every frame.
Framing PlayAndMeasure(int level) {
  Framing f;
  const std::filesystem::path data = testsupport::MakeUniqueTempDir("view");
  app::GameApp game;
  EXPECT_TRUE(testsupport::StartShippedGame(game, data, {.level = level, .width = kWidth, .height = kHeight, .seed = 7}));
  eng::World& world = game.world();

  const float dt = 1.0f / 60;
  for (int i = 0; i < 20; ++i) world.Step(dt);
  world.input().QueuePointer({eng::PointerEventType::Down, {585, 1266}});
  world.input().QueuePointer({eng::PointerEventType::Up, {585, 1266}});

  std::vector<const game::DoorController*> measuredGates;
  for (int frame = 0; frame < 60 * 14; ++frame) {
    world.Step(dt);
    if (!game::GameManager::CompareGamePhase(game::GameManager::GamePhase::Running)) break;
    const eng::Camera* cam = eng::Camera::Main();
    auto* player = game::PlayerMovementController::Instance;
    auto* spawner = game::EnemySpawnerController::Instance;
    if (!cam || !player || !spawner) {
      ADD_FAILURE() << "no camera, runner or spawner in the shipped scene";
      return f;
    }
    const eng::Vec3 runner = player->transform().position();
    // The crowd is judged once it is whole: from four seconds into the run.
    if (frame >= 60 * 4) {
      for (const game::EnemyController* e : spawner->GetEnemies()) {
        if (!e || !e->gameObject().activeInHierarchy() || e->IsDead()) continue;
        const eng::Vec3 p = e->transform().position();
        if (runner.z - p.z > kBehind || p.z > runner.z) continue;
        ++f.enemiesChecked;
        std::string where;
        const float m = EdgeMargin(*cam, p, where);
        if (m < f.worstMarginPx) {
          f.worstMarginPx = m;
          f.worstWhere = where + ", runner z " + std::to_string(runner.z);
        }
      }
    }
    // The first gate that comes within 30 units: its value text's line height on screen.
    if (f.gateTextPx < 0) {
      std::vector<game::DoorController*> doors;
      for (eng::Transform* r : world.roots()) r->gameObject().GetComponentsInChildren(doors);
      for (game::DoorController* d : doors) {
        const float ahead = d->transform().position().z - runner.z;
        if (ahead > kGateAhead || ahead < kGateAhead - 0.5f) continue;
        eng::Transform* valueAt = d->transform().Find("Value");
        eng::GameObject* value = valueAt ? &valueAt->gameObject() : nullptr;
        auto* text = value ? value->GetComponent<eng::Text3D>() : nullptr;
        if (!text) continue;
        const eng::Vec3 c = value->transform().position();
        const float half = 0.5f * text->size * value->transform().lossyScale().y;
        const float top = cam->WorldToScreenPoint({c.x, c.y + half, c.z}).y;
        const float bottom = cam->WorldToScreenPoint({c.x, c.y - half, c.z}).y;
        f.gateTextPx = std::max(f.gateTextPx, top - bottom);
      }
    }
  }
  return f;
}

TEST(CameraFraming, CrowdOnScreenAndGatesReadableOnAPhone) {
  eng::SetLogEcho(false);
  for (int level : {1, 8, 15}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Framing f = PlayAndMeasure(level);
    EXPECT_GT(f.enemiesChecked, 200) << "too little crowd seen to judge";
    EXPECT_GE(f.worstMarginPx, kMarginFraction * kHeight) << f.worstWhere;
    EXPECT_LE(f.worstMarginPx, kMostMarginFraction * kHeight) << "the crowd stays small in the middle of the screen";
    EXPECT_GE(f.gateTextPx, kMinTextPixels);
    std::printf("level %d: %d enemy frames, closest to an edge %.0f px (%.1f %% of the height), gate value %.0f px tall\n",
                level, f.enemiesChecked, f.worstMarginPx, 100 * f.worstMarginPx / kHeight, f.gateTextPx);
  }
  eng::SetLogEcho(true);
}

}  // namespace
