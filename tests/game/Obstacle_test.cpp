/*
 * Checks what happens when enemies, the player or other objects overlap an obstacle's trigger box.
 * The fixture loads a player, and its helpers place obstacles and motionless enemies at chosen
 * points. Fixed steps then let the physics report the overlaps, and longer waits let throws and
 * animations finish before the outcome is read.
 */
#include <gtest/gtest.h>

#include "CombatTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/EnemyController.h"
#include "game/combat/ObstacleController.h"

using namespace game;
using combat_test::Load;
using combat_test::PrefabFromJson;

namespace {

struct ObstacleFixture : combat_test::SceneFixture {
  void SetUp() override {
    SceneFixture::SetUp();
    Load(*world, combat_test::PlayerJson(100));
    world->Step(0.01f);
  }
  // Both speed settings are 0, so the enemy stays inside or outside a trigger as placed.
  // OnObjectSpawn is called by hand, after the position is set, because no spawner does it here.
  EnemyController* Enemy(eng::Vec3 pos) {
    eng::GameObject* o = eng::Instantiate(
        PrefabFromJson("Test/Enemy", combat_test::EnemyJson(R"("maxSpeed": 0, "layerSpeeds": [[0, 0]])")), nullptr);
    o->transform().SetPosition(pos);
    auto* e = o->GetComponent<EnemyController>();
    e->OnObjectSpawn();
    return e;
  }
  // Takes extra controller fields as raw JSON and adds the comma only when there are some, since a
  // trailing comma would be invalid. The landing point is a child, so it shifts with the block: at
  // x = 20 it lies at (24, 0, 6).
  eng::GameObject* Obstacle(float x, const std::string& fields) {
    eng::GameObject* o = Load(*world, R"({"name": "Block", "position": [)" + std::to_string(x) + R"(, 0, 0],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                       {"type": "ObstacleController")" + (fields.empty() ? "" : ", " + fields) + R"(}],
        "children": [{"name": "Landing", "position": [4, 0, 6]}]})");
    world->Step(0.01f);
    return o;
  }
};

}  // namespace

// The box reaches 1 unit to each side of its centre, so both enemies start inside it and one hit
// must not use the obstacle up.
TEST_F(ObstacleFixture, KillsEveryEnemyThatRunsIntoItAtOnce) {
  Obstacle(0, "");
  EnemyController* a = Enemy({0, 0, 0.5f});
  EnemyController* b = Enemy({0.5f, 0, -0.5f});
  FixedSteps(2);
  EXPECT_TRUE(a->IsDead());
  EXPECT_TRUE(b->IsDead());
}

TEST_F(ObstacleFixture, ThrowsTheEnemyToItsLandingPointThenKillsIt) {
  Obstacle(20, R"("jumpToDie": true, "jumpPos": "Landing")");
  EnemyController* e = Enemy({20, 0, 0});
  FixedSteps(2);
  EXPECT_FALSE(e->IsMoving());
  EXPECT_FALSE(e->IsDead()) << "alive in the air";
  // Long enough for the whole flight; the enemy must then be dead at x = 20 + 4 = 24.
  Seconds(1.5f);
  EXPECT_TRUE(e->IsDead());
  const eng::Vec3 p = e->transform().position();
  EXPECT_NEAR(p.x, 24.0f, 1e-3f);
  EXPECT_NEAR(p.z, 6.0f, 1e-3f);
}

TEST_F(ObstacleFixture, IgnoresEverythingButEnemies) {
  eng::GameObject* o = Obstacle(40, "");
  Load(*world, R"({"name": "Crate", "tag": "Untagged", "position": [40, 0, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true}]})");
  FixedSteps(2);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(eng::LogLines().size(), 0u) << "nothing to report either";
}

TEST_F(ObstacleFixture, ButtonStartsItsAnimationOnceForThePlayerOnly) {
  Load(*world, R"({"name": "Trap", "children": [
      {"name": "Button", "position": [0, 0, 60], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]},
        {"type": "ObstacleButtonController", "tweenAnim": "../Blade"}]},
      {"name": "Blade", "position": [0, 0, 70], "components": [
        {"type": "TweenAnimation", "kind": "Move", "to": [5, 0, 70], "duration": 0.5}]}]})");
  world->Step(0.01f);
  eng::GameObject* button = world->Find("Trap/Button");
  eng::GameObject* blade = world->Find("Trap/Blade");

  // The enemy goes first, while the button is still unused. Waiting 0.6 s, longer than the 0.5 s
  // animation, would expose a wrongly started blade.
  Enemy({0, 0, 60});
  FixedSteps(2);
  Seconds(0.6f);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(blade->transform().position(), (eng::Vec3{0, 0, 70}));

  world->Find("Player")->transform().SetPosition({0, 0, 60});
  FixedSteps(2);
  // The button switches itself off when the player presses it, so it cannot start the animation
  // again.
  EXPECT_FALSE(button->activeSelf());
  Seconds(0.6f);
  EXPECT_NEAR(blade->transform().position().x, 5.0f, 1e-4f);
}
