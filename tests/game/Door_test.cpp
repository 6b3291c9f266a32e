#include <gtest/gtest.h>

#include "CombatTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/DoorController.h"
#include "game/combat/PlayerShootingController.h"

using namespace game;
using combat_test::Load;

namespace {

const eng::Color kBlue{0, 0, 1, 1};
const eng::Color kRed{1, 0, 0, 1};

// The player with the shooting stats, and gates built from a few fields.
struct DoorFixture : combat_test::SceneFixture {
  eng::GameObject* player = nullptr;
  PlayerShootingController* shooting = nullptr;

  void SetUp() override {
    SceneFixture::SetUp();
    Load(*world, combat_test::PlayerJson(0));
    player = world->Find("Player");
    shooting = player->AddComponent<PlayerShootingController>();
    world->Step(0.01f);
  }
  eng::GameObject* Gate(const std::string& name, float x, const std::string& fields) {
    eng::GameObject* g = Load(*world, R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
                                          R"(, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "typeText": "Label", "valueText": "Value",
         "typeStrings": ["SPEED", "WIDTH", "POWER"],
         "doorElements": [{"renderer": "Panel", "positiveMat": [0, 0, 1], "negativeMat": [1, 0, 0]}])" +
                                          (fields.empty() ? "" : ", " + fields) + R"(}],
      "children": [{"name": "Label", "components": [{"type": "Text3D"}]},
                   {"name": "Value", "components": [{"type": "Text3D"}]},
                   {"name": "Panel", "components": [{"type": "MeshRenderer", "color": [1, 1, 1]}]}]})");
    world->Step(0.01f);  // first run: labels and colours
    return g;
  }
  std::string TextOf(eng::GameObject* g, const char* child) {
    return g->transform().Find(child)->gameObject().GetComponent<eng::Text3D>()->GetText();
  }
  eng::Color ColourOf(eng::GameObject* g) {
    return g->transform().Find("Panel")->gameObject().GetComponent<eng::MeshRenderer>()->color;
  }
  void Take(eng::GameObject* g) { g->GetComponent<DoorController>()->OnTriggerEnter(*player->GetComponent<eng::Collider>()); }
};

}  // namespace

TEST_F(DoorFixture, GatesShowTheirSignAndChangeTheirStat) {
  struct Row {
    const char* fields;
    const char* label;
    const char* value;
    bool negative;
    void (*prepare)(PlayerShootingController&);
    float (*read)(const PlayerShootingController&);
    float expected;
  };
  auto power = [](const PlayerShootingController& s) { return float(s.GetCurrentPower()); };
  auto width = [](const PlayerShootingController& s) { return s.GetCurrentWidth(); };
  auto speed = [](const PlayerShootingController& s) { return s.GetCurrentShootingSpeed(); };
  const Row rows[] = {
      {"", "SPEED", "+10", false, [](PlayerShootingController&) {}, speed, 2},
      {R"("doorType": "Power_Smasher", "changeVal": 2)", "POWER", "+20", false,
       [](PlayerShootingController& s) { s.ChangePower(3, false); }, power, 5},
      // Rounded half to even before it reaches the power: 2.5 adds 2.
      {R"("doorType": "Power_Smasher", "changeVal": 2.5)", "POWER", "+25", false,
       [](PlayerShootingController& s) { s.ChangePower(3, false); }, power, 5},
      {R"("doorType": "Width_Smasher", "changeVal": -0.5)", "WIDTH", "-5", true,
       [](PlayerShootingController& s) { s.ChangeWidth(1, false); }, width, 0.75f},
      {R"("doorType": "Width_Smasher", "changeVal": 0.3)", "WIDTH", "+3", false,
       [](PlayerShootingController& s) { s.ChangeWidth(1, false); }, width, 1.3f},
      {R"("changeVal": 2, "addition": false)", "SPEED", "+20", false,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(4, false); }, speed, 2},
      {R"("changeVal": 0)", "SPEED", "+0", false,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(3, false); }, speed, 3},
      {R"("changeVal": -0.25, "addition": false, "textMultiplier": 100)", "SPEED", "-25", true,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(3, false); }, speed, 0.5f},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    eng::GameObject* g = Gate("Gate" + std::to_string(n++), 0, r.fields);
    EXPECT_EQ(TextOf(g, "Label"), r.label);
    EXPECT_EQ(TextOf(g, "Value"), r.value);
    EXPECT_EQ(ColourOf(g), r.negative ? kRed : kBlue);
    r.prepare(*shooting);
    Take(g);
    EXPECT_NEAR(r.read(*shooting), r.expected, 1e-5f);
    EXPECT_FALSE(g->activeSelf());
  }
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), n);
}

TEST_F(DoorFixture, TakingOneOfAPairRemovesBothAndAppliesOnlyItself) {
  // References are paths inside one file, so the pair is loaded together.
  Load(*world, R"({"name": "Pair", "children": [
      {"name": "A", "position": [-3, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "doorType": "Width_Smasher", "changeVal": 0.5, "otherDoors": ["../B"]}]},
      {"name": "B", "position": [3, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "doorType": "Power_Smasher", "changeVal": 4, "otherDoors": ["../A"]}]}]})");
  world->Step(0.01f);
  eng::GameObject* a = world->Find("Pair/A");
  eng::GameObject* b = world->Find("Pair/B");
  const int power = shooting->GetCurrentPower();
  // Run the player through gate A for real.
  player->transform().SetPosition({-3, 0, 20});
  FixedSteps(2);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_NEAR(shooting->GetCurrentWidth(), 1.5f, 1e-5f);
  EXPECT_EQ(shooting->GetCurrentPower(), power);
}

TEST_F(DoorFixture, OtherCollidersPassThrough) {
  eng::GameObject* g = Gate("Gate", 0, R"("doorType": "Power_Smasher", "changeVal": 5)");
  eng::GameObject* enemy = Load(*world, R"({"name": "Enemy", "tag": "Enemy", "position": [0, 0, 10],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true}]})");
  FixedSteps(2);
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(shooting->GetCurrentPower(), 1);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 0);
}

TEST_F(DoorFixture, BadEditorDataLogsAndTheGateStillWorks) {
  eng::GameObject* g = Load(*world, R"({"name": "Odd", "position": [0, 0, 10], "components": [
      {"type": "DoorController", "doorType": "Power_Smasher", "changeVal": 1, "typeText": "Label",
       "typeStrings": ["SPEED"], "doorElements": [{"positiveMat": [0, 0, 1]},
         {"renderer": "Panel", "materialIndex": 2, "positiveMat": [0, 0, 1]}]}],
      "children": [{"name": "Label", "components": [{"type": "Text3D"}]},
                   {"name": "Panel", "components": [{"type": "MeshRenderer", "color": [1, 1, 1]}]}]})");
  world->Step(0.01f);
  EXPECT_EQ(TextOf(g, "Label"), "");
  EXPECT_EQ(ColourOf(g), (eng::Color{1, 1, 1, 1}));
  int errors = 0;
  for (const auto& l : eng::LogLines()) errors += l.rfind("error: Odd", 0) == 0;
  EXPECT_EQ(errors, 3);
  Take(g);
  EXPECT_EQ(shooting->GetCurrentPower(), 2);
}
