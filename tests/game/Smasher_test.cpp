#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/AutoNudger.h"
#include "engine/fx/Spring.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "engine/visual/Text3D.h"
#include "game/combat/PlayerShootingController.h"
#include "game/combat/SmasherController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "TestFolders.h"

using game::PlayerShootingController;
using game::SmasherController;

namespace {

// The template's body is twice as wide as it is high, to show that the width is absolute.
std::string SmasherTemplate(const char* nudge) {
  return std::string(R"({"name": "Smasher", "components": [
    {"type": "SmasherController", "sizer": "Body", "solver": "Body/Drum", "trigger": "Body",
     "enemyCountText": "Body/Count", "nudgeable": "Body", "nudger": "Body", "groundY": 0.25,
     "nudgeAmount_onJump": )") + nudge + R"(}],
   "children": [{"name": "Body", "tag": "Smasher", "scale": [2, 1, 1], "components": [
       {"type": "BoxCollider", "isTrigger": true}, {"type": "Spring"},
       {"type": "AutoNudger", "interval": 0.1}],
     "children": [{"name": "Drum"}, {"name": "Count", "components": [{"type": "Text3D"}]}]}]})";
}

// Stands in for an enemy: asks the smasher it touched, as enemies do, through the parent of
// the collider it met.
class EnemyProbe : public eng::Component {
 public:
  std::vector<bool>* answers = nullptr;
  void OnTriggerEnter(eng::Collider& other) override {
    if (!other.gameObject().CompareTag("Smasher")) return;
    eng::GameObject* root = other.gameObject().parentObject();
    if (auto* s = root ? root->GetComponent<SmasherController>() : nullptr) answers->push_back(s->OnHitEnemy());
  }
};

struct SmasherFixture : ::testing::Test {
  gametest::TestFolders folders{"smasher"};
  std::unique_ptr<eng::World> world;
  eng::RecordingHaptics* haptics = nullptr;
  PlayerShootingController* shooter = nullptr;

  void SetUp() override {
    folders.WriteContent("Templates/Smasher", SmasherTemplate("[0, 0, 0]"));
    folders.WriteContent("Templates/JoltySmasher", SmasherTemplate("[0, 4, 4]"));
    haptics = &eng::Platform::InstallRecorders().haptics;
    game::GameManager::SetGamePhase(game::GameManager::GamePhase::Running);
    PlayerShootingController::Instance = nullptr;
    game::LevelManager::Instance = nullptr;
    world = std::make_unique<eng::World>();
  }
  void TearDown() override { world.reset(); }

  // A shooter at z = 10 throwing from 1.5 up; returns the one smasher thrown, armed.
  SmasherController* Throw(int power, const char* templ = "Templates/Smasher") {
    const std::string scene = std::string(R"({"name": "Player", "position": [0, 0, 10], "components": [
        {"type": "PlayerShootingController", "spawnPoint": "Hand", "smasherPrefab": ")") + templ + R"("}],
      "children": [{"name": "Hand", "position": [0, 1.5, 0]}]})";
    EXPECT_EQ(eng::LoadSceneText(*world, scene, "smasher_test.json"), 1);
    world->FlushFirstRuns();
    shooter = PlayerShootingController::Instance;
    shooter->ChangePower(power, false);
    shooter->Shoot();
    SmasherController* s = shooter->GetSmashers().at(0);
    Run(0.12f);  // past the arming timer
    return s;
  }
  void Run(float seconds, float dt = 0.01f) {
    const int frames = int(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  static std::string Text(SmasherController* s) {
    return s->transform().Find("Body/Count")->gameObject().GetComponent<eng::Text3D>()->GetText();
  }
  bool Listed(SmasherController* s) const {
    for (SmasherController* m : shooter->GetSmashers())
      if (m == s) return true;
    return false;
  }
};

}  // namespace

TEST_F(SmasherFixture, PowerThreeShrinksWithEachSmashAndCountsDown) {
  SmasherController* s = Throw(3);
  struct Expect {
    float yz;
    const char* text;
  };
  auto check = [&](const Expect& e) {
    EXPECT_NEAR(s->GetSizer()->localScale().y, e.yz, 1e-6f);
    EXPECT_NEAR(s->GetSizer()->localScale().z, e.yz, 1e-6f);
    EXPECT_EQ(s->GetSizer()->localScale().x, 1.0f);  // the shooter's width, not the template's 2
    EXPECT_EQ(Text(s), e.text);
  };
  check({1.25f, "3"});
  const Expect afterHits[] = {{1.125f, "2"}, {1.0f, "1"}, {0.0f, "0"}};
  for (const Expect& e : afterHits) {
    EXPECT_TRUE(s->OnHitEnemy());
    check(e);
  }
  EXPECT_EQ(haptics->Count(eng::HapticKind::MediumImpact), 3);
  EXPECT_FALSE(s->GetTrigger()->enabled());

  // Spent: no more smashes, no more feedback.
  EXPECT_FALSE(s->OnHitEnemy());
  EXPECT_EQ(haptics->Count(eng::HapticKind::MediumImpact), 3);
  EXPECT_EQ(Text(s), "0");
}

TEST_F(SmasherFixture, FourEnemiesInOneStepSmashOnlyThree) {
  SmasherController* s = Throw(3);
  std::vector<bool> answers;
  const eng::Vec3 at = s->GetSizer()->position();
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* enemy = world->CreateObject("Enemy" + std::to_string(i));
    enemy->SetTag("Enemy");
    enemy->transform().SetPosition(at);
    enemy->AddComponent<eng::Rigidbody>()->isKinematic = true;
    enemy->AddComponent<eng::BoxCollider>()->isTrigger = true;
    enemy->AddComponent<EnemyProbe>()->answers = &answers;
  }
  world->Step(0.02f);  // exactly one fixed step: all four contacts start together
  // The fourth is refused, whether the engine still reports its contact (then it hears false)
  // or drops it because the spent smasher switched its trigger off.
  ASSERT_GE(answers.size(), 3u);
  EXPECT_LE(answers.size(), 4u);
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], i < 3) << "enemy " << i;
  EXPECT_EQ(s->GetEnemyCountToSmash(), 0);
}

TEST_F(SmasherFixture, LastSmashVanishesAQuarterSecondLaterAndLeavesTheList) {
  SmasherController* s = Throw(1);
  auto* nudger = s->transform().Find("Body")->gameObject().GetComponent<eng::AutoNudger>();
  nudger->StartNudging();
  ASSERT_TRUE(nudger->isNudging());
  EXPECT_TRUE(s->OnHitEnemy());
  EXPECT_EQ(s->GetSizer()->localScale().y, 0.0f);
  Run(0.2f);
  EXPECT_TRUE(s->gameObject().activeSelf());
  EXPECT_TRUE(Listed(s));
  Run(0.1f);
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_FALSE(Listed(s));
  EXPECT_FALSE(nudger->isNudging());
}

TEST_F(SmasherFixture, HitBeforeArmingUsesTheTemplateCountThenArmingReplacesIt) {
  const std::string scene = R"({"name": "Player", "position": [0, 0, 10], "components": [
      {"type": "PlayerShootingController", "spawnPoint": "Hand", "smasherPrefab": "Templates/Smasher"}],
    "children": [{"name": "Hand", "position": [0, 1.5, 0]}]})";
  ASSERT_EQ(eng::LoadSceneText(*world, scene, "smasher_test.json"), 1);
  world->FlushFirstRuns();
  shooter = PlayerShootingController::Instance;
  shooter->ChangePower(4, false);
  shooter->Shoot();
  SmasherController* s = shooter->GetSmashers().at(0);
  Run(0.05f);
  EXPECT_TRUE(s->OnHitEnemy());  // under the template's count of 2
  EXPECT_EQ(s->GetEnemyCountToSmash(), 1);
  Run(0.1f);
  EXPECT_EQ(s->GetEnemyCountToSmash(), 4);
  EXPECT_NEAR(s->GetSizer()->localScale().y, 1.375f, 1e-6f);
  EXPECT_EQ(Text(s), "4");
}

TEST_F(SmasherFixture, WidthIsAnAbsoluteScale) {
  SmasherController* s = Throw(2);
  s->SetWidth(3);
  EXPECT_EQ(s->GetSizer()->localScale().x, 3.0f);
  EXPECT_NEAR(s->GetSizer()->localScale().y, 1.125f, 1e-6f);  // height and depth kept
  EXPECT_EQ(s->GetCurrentScale(), s->GetSizer()->localScale());
}

TEST_F(SmasherFixture, FlightDropsBouncesRollsAndEndsFourteenBack) {
  SmasherController* s = Throw(2);  // 0.12 s into the flight
  eng::Transform* body = s->GetSizer();
  eng::Transform* drum = s->GetSolver();
  // Spawned small, grown back to full size in half a second.
  Run(0.4f);
  EXPECT_NEAR(s->transform().localScale().x, 1.0f, 1e-5f);

  Run(0.48f);  // t = 1.0: landed
  EXPECT_NEAR(body->position().y, 0.25f, 1e-3f);
  // Each leg of the bounce may start a frame after the one before; the peak is exact.
  float peak = 0;
  for (int i = 0; i < 80; ++i) {  // to t = 1.8
    world->Step(0.01f);
    peak = std::max(peak, body->position().y);
  }
  EXPECT_NEAR(peak, 0.75f, 1e-4f);
  EXPECT_NEAR(body->position().y, 0.25f, 1e-4f);  // down again, and it stays there

  // The roll turns through the whole angle: halfway through its default-eased 15 s it has
  // covered three quarters of -1800 degrees, a quarter turn short of a whole number of turns.
  Run(7.5f - 1.8f);
  EXPECT_NEAR(eng::Angle(drum->localRotation(), eng::Quat::Identity()), 90.0f, 0.5f);

  Run(16.7f - 7.5f);
  EXPECT_TRUE(s->gameObject().activeSelf());
  EXPECT_NEAR(body->position().y, 0.25f, 1e-3f);
  EXPECT_NEAR(eng::Angle(drum->localRotation(), eng::Quat::Identity()), 0.0f, 0.5f);
  Run(0.15f);  // t = 16.85
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_NEAR(body->position().z, 10.0f - 14.0f, 1e-3f);
  EXPECT_FALSE(Listed(s));
}

TEST_F(SmasherFixture, EachLandingJoltsTheBody) {
  SmasherController* s = Throw(1, "Templates/JoltySmasher");
  auto* spring = s->transform().Find("Body")->gameObject().GetComponent<eng::Spring>();
  ASSERT_NE(spring, nullptr);
  Run(0.8f);  // t = 0.92: still falling
  EXPECT_FALSE(spring->isMoving());
  Run(0.1f);  // t = 1.02: landed
  EXPECT_TRUE(spring->isMoving());
  EXPECT_GT(spring->velocity().y + spring->offset().y, 0.0f);
}

TEST_F(SmasherFixture, WithoutAShooterNothingIsReported) {
  SmasherController* s = Throw(1);
  world->Destroy(&shooter->gameObject());
  world->Step(0.01f);
  ASSERT_EQ(PlayerShootingController::Instance, nullptr);
  s->gameObject().SetActive(false);  // must not reach the destroyed controller
  EXPECT_FALSE(s->gameObject().activeSelf());
}
