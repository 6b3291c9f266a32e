/*
 * Drives the shooting controller from loaded scene text through stat changes, throws and level
 * ends, and checks the width, power, speed and smasher list it reports. A test builds the
 * controller with MakeShooter, acts on it, then reads its getters or the Smashers list; a throw
 * lists its copy at once and gives it the current stats 0.1 s later. The controller instance, the
 * level manager instance and the game phase are static and outlive a world, so the fixture sets
 * all three before each test. Time moves only when a test steps the world, which lets both sides
 * of the arming delay be checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "game/combat/PlayerShootingController.h"
#include "game/combat/SmasherController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "TestFolders.h"

using game::GameManager;
using game::PlayerShootingController;
using game::SmasherController;

namespace {

// The controller on the root finds its parts by path, so the child names must match those paths.
// Body starts with an x scale of 2 while the default width is 1, so a reading of 1 shows that
// arming has replaced the template's value.
constexpr const char* kSmasherTemplate = R"({"name": "Smasher", "components": [
  {"type": "SmasherController", "sizer": "Body", "solver": "Body/Drum", "trigger": "Body",
   "enemyCountText": "Body/Count", "nudgeable": "Body", "nudger": "Body"}],
 "children": [{"name": "Body", "tag": "Smasher", "scale": [2, 1, 1], "components": [
     {"type": "BoxCollider", "isTrigger": true}, {"type": "Spring"}, {"type": "AutoNudger"}],
   "children": [{"name": "Drum"}, {"name": "Count", "components": [{"type": "Text3D"}]}]}]})";

// A shooting controller on a character, a smasher template in a temporary content folder and
// a temporary data folder for the saved upgrade levels.
struct ShootingFixture : ::testing::Test {
  // Declared before the world, so it is destroyed after it: members go in reverse order.
  gametest::TestFolders folders{"shooting"};
  std::unique_ptr<eng::World> world;

  // The template is written before any scene can refer to it, and the static pointers are cleared
  // so that no test starts with a controller or level manager from an earlier world.
  void SetUp() override {
    folders.WriteContent("Templates/Smasher", kSmasherTemplate);
    eng::Platform::InstallRecorders();
    GameManager::SetGamePhase(GameManager::GamePhase::Running);
    PlayerShootingController::Instance = nullptr;
    game::LevelManager::Instance = nullptr;
    world = std::make_unique<eng::World>();
  }
  void TearDown() override { world.reset(); }

  // Builds the scene by pasting extraFields into the component's JSON, so it must be
  // comma-separated fields without a leading comma. The player at (1, 0, 10) and the hand at (0,
  // 1.5, 0.5) below it put the spawn point at (1, 1.5, 10.5). The result is the static Instance,
  // so callers that need it check it for null.
  PlayerShootingController* MakeShooter(const std::string& extraFields = "", bool withTemplate = true) {
    std::string fields = R"("spawnPoint": "Hand")";
    if (withTemplate) fields += R"(, "smasherPrefab": "Templates/Smasher")";
    if (!extraFields.empty()) fields += ", " + extraFields;
    const std::string scene = R"({"name": "Player", "position": [1, 0, 10], "components": [
        {"type": "PlayerShootingController", )" + fields + R"(}],
      "children": [{"name": "Hand", "position": [0, 1.5, 0.5]}]})";
    EXPECT_EQ(eng::LoadSceneText(*world, scene, "shooting_test.json"), 1);
    // Lets the controller start up without a Step, so tests can read its start values straight
    // away.
    world->FlushFirstRuns();
    return PlayerShootingController::Instance;
  }
  std::vector<SmasherController*> Smashers() const {
    return PlayerShootingController::Instance->GetSmashers();
  }
  // Sums dt in floats, so the total can land just under the target; the 1e-4 margin prevents an
  // extra step. Run(0.05f) takes five steps of 0.01 even if the fifth sum comes out slightly below
  // 0.05.
  void Run(float seconds, float dt = 0.01f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) world->Step(dt);
  }
};

}  // namespace

TEST_F(ShootingFixture, StartUpWithoutSavesUsesTheEditorValues) {
  PlayerShootingController* s = MakeShooter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCurrentWidth(), 1.0f);
  EXPECT_EQ(s->GetCurrentPower(), 1);
  EXPECT_EQ(s->GetCurrentShootingSpeed(), 1.0f);
}

TEST_F(ShootingFixture, StartUpAppliesTheSavedUpgradeLevels) {
  // Saved before the controller is made, because the levels are applied at start-up.
  game::SaveSystem<int32_t>::Save("widthLevel", 15);
  game::SaveSystem<int32_t>::Save("powerLevel", 4);
  PlayerShootingController* s = MakeShooter();
  ASSERT_NE(s, nullptr);
  // Level 1 stands for the base value and each further level adds 0.15: 1 + 14 * 0.15 = 3.1. The
  // current width is then held to the limit of 3. Power follows the same pattern in steps of 1, so
  // level 4 gives 4.
  EXPECT_NEAR(s->GetStartingWidth(), 3.1f, 1e-5f);  // kept unclamped
  EXPECT_EQ(s->GetCurrentWidth(), 3.0f);
  EXPECT_EQ(s->GetStartingPower(), 4);
  EXPECT_EQ(s->GetCurrentPower(), 4);
}

TEST_F(ShootingFixture, ChangeRulesClampAndRound) {
  // Each row changes one stat and still states all three results, so a change that leaks into
  // another stat fails too. In the Change calls, true adds to the current value and false sets it.
  struct Case {
    const char* what;
    const char* fields;
    void (*change)(PlayerShootingController&);
    float width;
    int power;
    float speed;
  };
  // The rows without their own limits show power held to 1..100, width to 0.75..3 and speed to
  // 0.5..5. For example, power 3 - 5 = -2 becomes 1, width 1 + 5 = 6 becomes 3, and speed 1 + 10 =
  // 11 becomes 5.
  const Case cases[] = {
      {"power set to 0 is raised to the lower limit", "",
       [](PlayerShootingController& s) { s.ChangePower(0, false); }, 1, 1, 1},
      {"power -5 from 3", "",
       [](PlayerShootingController& s) { s.ChangePower(3, false); s.ChangePower(-5, true); }, 1, 1, 1},
      {"power above the upper limit", "",
       [](PlayerShootingController& s) { s.ChangePower(150, false); }, 1, 100, 1},
      {"power adds up", "",
       [](PlayerShootingController& s) { s.ChangePower(3, false); s.ChangePower(4, true); }, 1, 7, 1},
      {"lower limit 1.5 rounds half to even: 2", R"("powerLimits": [1.5, 100])",
       [](PlayerShootingController& s) { s.ChangePower(1, false); }, 1, 2, 1},
      {"lower limit 2.5 rounds half to even: 2", R"("powerLimits": [2.5, 100])",
       [](PlayerShootingController& s) { s.ChangePower(1, false); }, 1, 2, 1},
      {"lower limit 3.5 rounds half to even: 4", R"("powerLimits": [3.5, 100])",
       [](PlayerShootingController& s) { s.ChangePower(1, false); }, 1, 4, 1},
      {"huge powers do not overflow before the clamp", "",
       [](PlayerShootingController& s) { s.ChangePower(2000000000, false); s.ChangePower(2000000000, true); }, 1, 100, 1},
      {"width above the limit", "",
       [](PlayerShootingController& s) { s.ChangeWidth(5, true); }, 3, 1, 1},
      {"width below the limit", "",
       [](PlayerShootingController& s) { s.ChangeWidth(0.1f, false); }, 0.75f, 1, 1},
      {"width adds", "",
       [](PlayerShootingController& s) { s.ChangeWidth(0.5f, true); }, 1.5f, 1, 1},
      {"speed +10 from 1", "",
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(10, true); }, 1, 1, 5},
      {"speed set below the limit", "",
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(0.2f, false); }, 1, 1, 0.5f},
      {"inverted limits: below x gives x before y is tested", R"("widthLimits": [2, 1])",
       [](PlayerShootingController& s) { s.ChangeWidth(1.5f, false); }, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = std::make_unique<eng::World>();
    // Cleared after the old world has been destroyed and before the scene loads, so the pointer
    // MakeShooter returns can only belong to this row's controller.
    PlayerShootingController::Instance = nullptr;
    PlayerShootingController* s = MakeShooter(c.fields);
    ASSERT_NE(s, nullptr);
    c.change(*s);
    EXPECT_NEAR(s->GetCurrentWidth(), c.width, 1e-6f);
    EXPECT_EQ(s->GetCurrentPower(), c.power);
    EXPECT_NEAR(s->GetCurrentShootingSpeed(), c.speed, 1e-6f);
  }
}

TEST_F(ShootingFixture, ShootingSpeedChangesAreLogged) {
  PlayerShootingController* s = MakeShooter();
  // Drops the lines logged during start-up, so the last line must come from the change: 1 + 1.5 is
  // logged as 2.5, the new value and not the step.
  eng::ClearLog();
  s->ChangeShootingSpeed(1.5f, true);
  ASSERT_FALSE(eng::LogLines().empty());
  EXPECT_EQ(eng::LogLines().back(), "2.5");
}

TEST_F(ShootingFixture, UpgradesMoveStartAndCurrentAndResetRestoresThem) {
  PlayerShootingController* s = MakeShooter();
  s->ChangeWidth(2.5f, false);  // a gate
  s->ChangePower(9, false);
  s->ChangeShootingSpeed(3, false);
  s->UpgradeStartingWidth();
  s->UpgradeStartingPower();
  // The step is added to the starting width, not to the gate's: 1 + 0.15, where building on the
  // gate would give 2.65. Power likewise goes from 1 to 2, not from 9 to 10.
  EXPECT_NEAR(s->GetStartingWidth(), 1.15f, 1e-6f);
  EXPECT_NEAR(s->GetCurrentWidth(), 1.15f, 1e-6f);  // the gate's width is replaced
  EXPECT_EQ(s->GetStartingPower(), 2);
  EXPECT_EQ(s->GetCurrentPower(), 2);

  // Moves the current values away from the start again, to 1.65 and 7, so the reset below has
  // something to undo. Speed is still 3 from the gate and was never upgraded, so it must return to
  // 1.
  s->ChangeWidth(0.5f, true);
  s->ChangePower(5, true);
  s->Shoot();
  s->Shoot();
  ASSERT_EQ(Smashers().size(), 2u);
  // Copied because the reset empties the controller's list; the objects themselves are only
  // switched off, so the pointers stay usable for the check below.
  std::vector<SmasherController*> thrown = Smashers();
  s->ResetShooting();
  EXPECT_NEAR(s->GetCurrentWidth(), 1.15f, 1e-6f);
  EXPECT_EQ(s->GetCurrentPower(), 2);
  EXPECT_EQ(s->GetCurrentShootingSpeed(), 1.0f);
  EXPECT_TRUE(Smashers().empty());
  for (SmasherController* m : thrown) EXPECT_FALSE(m->gameObject().activeSelf());
}

TEST_F(ShootingFixture, ShootMakesAListedCopyAtTheSpawnPointUnderTheLevel) {
  // The level manager must exist before the throw, since its level transform is the parent
  // expected for the copy.
  world->CreateObject("LevelManager")->AddComponent<game::LevelManager>();
  PlayerShootingController* s = MakeShooter();
  ASSERT_NE(game::LevelManager::Instance, nullptr);
  eng::Transform* expectedParent = game::LevelManager::Instance->GetLevelTransform();
  ASSERT_NE(expectedParent, nullptr);

  s->Shoot();
  ASSERT_EQ(Smashers().size(), 1u);  // listed at once, before arming
  SmasherController* m = Smashers()[0];
  eng::Transform& t = m->transform();
  EXPECT_EQ(t.parent(), expectedParent);
  // World position: the player's (1, 0, 10) plus the hand's (0, 1.5, 0.5). It has to hold even
  // though the copy hangs under the level and not under the hand.
  EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t.position().y, 1.5f, 1e-5f);
  EXPECT_NEAR(t.position().z, 10.5f, 1e-5f);
  EXPECT_NEAR(eng::Angle(t.rotation(), eng::Quat::Identity()), 0.0f, 1e-3f);
  EXPECT_EQ(m->GetEnemyCountToSmash(), 2);  // the template's count until armed
}

// Against a level loaded as in play, not the manager's own answer: the smasher goes under the
// level's root and dies with it.
TEST_F(ShootingFixture, SmashersAreThrownIntoTheLoadedLevelAndDieWithIt) {
  // Written before the level manager's first run, which loads it.
  folders.WriteContent("Levels/Level1", R"({"name": "Level1", "components": [{"type": "Level"}]})");
  ASSERT_EQ(eng::LoadSceneText(*world, R"({"name": "LevelManager", "components": [{"type": "LevelManager", "levelCount": 1}]})",
                               "scene.json"),
            1);
  PlayerShootingController* s = MakeShooter();
  world->Step(1.0f / 60);  // the first run loads the level
  eng::GameObject* level = nullptr;
  for (eng::Transform* r : world->roots())
    if (r->gameObject().name() == "Level1") level = &r->gameObject();
  ASSERT_NE(level, nullptr);
  s->Shoot();
  ASSERT_EQ(Smashers().size(), 1u);
  // An id is kept instead of a pointer because the object is expected to be gone after the
  // restart; resolving the id then gives null, where a pointer would dangle.
  const eng::ObjectId smasher = Smashers()[0]->gameObject().id();
  EXPECT_EQ(Smashers()[0]->transform().parent(), &level->transform());
  game::LevelManager::Instance->RestartLevel();
  world->Step(1.0f / 60);
  EXPECT_EQ(world->Resolve(smasher), nullptr) << "the smasher outlived its level";
}

// Copies made with the level are thrown first, each once, as fresh copies would be (placed at
// the spawn point, listed, armed 0.1 s later); a throw past them builds its own copy.
TEST_F(ShootingFixture, PreparedSmashersAreThrownOnceEachThenCopiesAreBuilt) {
  world->CreateObject("LevelManager")->AddComponent<game::LevelManager>();
  // The starting power of 5 differs from the template's count of 2, so the final check can tell an
  // armed copy from an unarmed one.
  PlayerShootingController* s = MakeShooter(R"("smashersMadeWithLevel": 2, "startingPower": 5)");
  eng::Transform* level = game::LevelManager::Instance->GetLevelTransform();
  s->PrepareSmashers();
  ASSERT_EQ(level->childCount(), 2);
  const eng::GameObject* first = &level->GetChild(0)->gameObject();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(level->GetChild(i)->gameObject().activeSelf()) << "made switched off";
  // Prepared copies stay off the list until thrown, so code that walks the list never meets them.
  EXPECT_TRUE(Smashers().empty());

  for (int i = 0; i < 3; ++i) s->Shoot();
  EXPECT_EQ(level->childCount(), 3) << "two prepared copies used, the third throw built one";
  ASSERT_EQ(Smashers().size(), 3u);
  EXPECT_EQ(&Smashers()[0]->gameObject(), first) << "the first made is thrown first";
  for (SmasherController* m : Smashers()) {
    EXPECT_TRUE(m->gameObject().activeInHierarchy());
    EXPECT_NEAR(m->transform().position().z, 10.5f, 1e-5f);
  }
  // Just past the 0.1 s arming delay, counted from the throw and not from when the copies were
  // prepared.
  Run(0.15f);
  for (SmasherController* m : Smashers()) EXPECT_EQ(m->GetEnemyCountToSmash(), 5) << "armed like a built copy";
}

// Every level load makes this many copies: content asking for a hundred million is held to
// what a start can make, with one line.
TEST_F(ShootingFixture, SmashersMadeWithLevelAreBounded) {
  // Cleared before the controller loads, so a complaint made at any point from loading to the
  // question below is counted. PrepareSmashers is not called: only the number is checked.
  eng::ClearLog();
  PlayerShootingController* s = MakeShooter(R"("smashersMadeWithLevel": 100000000)");
  EXPECT_EQ(s->SmashersToPrepare(), 2000);
  int errors = 0;
  for (const std::string& line : eng::LogLines()) errors += line.find("content error") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST_F(ShootingFixture, WithoutATemplateShootDoesNothing) {
  PlayerShootingController* s = MakeShooter("", false);
  // Counting the roots catches a copy that was made but never listed, which the empty list alone
  // would miss.
  const size_t roots = world->roots().size();
  s->Shoot();
  EXPECT_TRUE(Smashers().empty());
  EXPECT_EQ(world->roots().size(), roots);
}

// The stats reach a smasher 0.1 s after the throw: a gate just after the throw still counts.
TEST_F(ShootingFixture, GateAfterThrowCountsOnlyBeforeArming) {
  // One gate on each side of the 0.1 s delay. At 0.05 s the smasher is not yet armed and takes the
  // gate's width 2 and power 5; at 0.2 s it already holds width 1 and power 3 and must keep them.
  for (float gateAfter : {0.05f, 0.2f}) {
    SCOPED_TRACE(gateAfter);
    world = std::make_unique<eng::World>();
    PlayerShootingController::Instance = nullptr;
    PlayerShootingController* s = MakeShooter();
    s->ChangePower(3, false);
    world->Step(0.01f);
    s->Shoot();
    SmasherController* m = Smashers().at(0);
    Run(gateAfter);
    s->ChangeWidth(2.0f, false);
    s->ChangePower(5, false);
    Run(0.3f);
    const bool armedAfterGate = gateAfter < 0.1f;
    EXPECT_EQ(m->GetSizer()->localScale().x, armedAfterGate ? 2.0f : 1.0f);
    EXPECT_EQ(m->GetEnemyCountToSmash(), armedAfterGate ? 5 : 3);
  }
}

TEST_F(ShootingFixture, DisableAllReachesEverySmasherOnTheList) {
  // Called directly, and by both ends of a level: a failure and a win switch off what is in flight.
  using Phase = GameManager::GamePhase;
  // The level ends are called through GameManager, not through the controller, so those rows also
  // check that the two are connected. Each row names the phase its call starts from.
  struct Row {
    const char* how;
    Phase phase;
    void (*disable)();
  };
  const Row rows[] = {
      {"DisableAllSmashers", Phase::Running, [] { PlayerShootingController::Instance->DisableAllSmashers(); }},
      {"a failure", Phase::Running, GameManager::PlayerFailed},
      {"a win", Phase::Finishing, GameManager::PlayerFinished},
  };
  PlayerShootingController* s = MakeShooter();
  for (const Row& r : rows) {
    // Set again for every row, because the call in the row before may have moved the phase on.
    GameManager::SetGamePhase(r.phase);
    s->Shoot();
    s->Shoot();
    s->Shoot();
    std::vector<SmasherController*> thrown = Smashers();
    // Three and not more: this also shows that the previous row left nothing on the list.
    ASSERT_EQ(thrown.size(), 3u) << r.how;
    r.disable();
    EXPECT_TRUE(Smashers().empty()) << r.how;
    for (SmasherController* m : thrown) EXPECT_FALSE(m->gameObject().activeSelf()) << r.how;
  }
}

TEST_F(ShootingFixture, SmashersLeaveTheListWhenTheyGoInactiveOrAreDestroyed) {
  PlayerShootingController* s = MakeShooter();
  s->Shoot();
  s->Shoot();
  s->Shoot();
  std::vector<SmasherController*> thrown = Smashers();
  thrown[1]->gameObject().SetActive(false);
  // Switching off takes effect on the list at once, without a step, and the others keep their
  // throwing order.
  EXPECT_EQ(Smashers(), (std::vector<SmasherController*>{thrown[0], thrown[2]}));
  world->Destroy(&thrown[2]->gameObject());
  // Destruction is checked only after a step, unlike switching off. From here on thrown[2] must
  // not be used.
  world->Step(0.01f);
  EXPECT_EQ(Smashers(), (std::vector<SmasherController*>{thrown[0]}));
  s->OnSmasherDisabled(nullptr);
  s->OnSmasherDisabled(thrown[1]);  // no longer listed: nothing
  EXPECT_EQ(Smashers().size(), 1u);
}

TEST_F(ShootingFixture, DestroyedBeforeArmingIsLeftAlone) {
  PlayerShootingController* s = MakeShooter();
  s->Shoot();
  world->Destroy(&Smashers()[0]->gameObject());
  Run(0.3f);  // the arming timer's owner is gone: its completion must not run
  EXPECT_TRUE(Smashers().empty());
}

TEST_F(ShootingFixture, TheSKeyThrowsInAnyPhase) {
  PlayerShootingController* s = MakeShooter();
  ASSERT_NE(s, nullptr);
  // A phase in which the run is already over, to show that the key does not depend on the phase.
  GameManager::SetGamePhase(GameManager::GamePhase::Failed);
  world->input().QueueKey(eng::Key::S);
  world->Step(0.01f);
  EXPECT_EQ(Smashers().size(), 1u);
  world->Step(0.01f);  // the key went down once
  EXPECT_EQ(Smashers().size(), 1u);
}
