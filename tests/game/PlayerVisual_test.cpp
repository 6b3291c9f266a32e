/*
 * Checks how the player's model is animated and how throws follow from it, on a small scene built
 * from JSON text. The fixture writes the content files, loads the scene and steps it once, after
 * which the tests reach the controllers through their static instances. Calls on the visual
 * controller set animator parameters and layer weights; the throwing clip's event then travels
 * through the relay on the model to the shooter, whose list of smashers the tests count. The bulge
 * and the knock-down are checked by position over stepped frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "game/combat/PlayerShootingController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/AnimationEventHandler.h"
#include "game/player/PlayerVisualController.h"
#include "TestFolders.h"

using game::PlayerShootingController;
using game::PlayerVisualController;

namespace {

// A base layer that runs while "isMoving" holds, and a throwing layer whose one-second clip
// releases at its middle, played at "shootingSpeed".
constexpr const char* kController = R"({
  "parameters": [{"name": "isMoving", "type": "Bool", "default": false},
                 {"name": "shootingSpeed", "type": "Float", "default": 1}],
  "clips": {"Idle": {"length": 1}, "Run": {"length": 0.5},
            "Throw": {"length": 1, "loop": true, "events": [{"time": 0.5, "method": "OnSpellCasted"}]}},
  "layers": [
    {"name": "Base", "weight": 1, "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}],
     "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "isMoving", "is": true}]},
                     {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isMoving", "is": false}]}]},
    {"name": "Throwing", "weight": 0, "defaultState": "Throw",
     "states": [{"name": "Throw", "clip": "Throw", "speedParameter": "shootingSpeed"}]}]})";

constexpr const char* kSmasher = R"({"name": "Smasher", "components": [
  {"type": "SmasherController", "sizer": "Body", "solver": "Body"}], "children": [{"name": "Body"}]})";

// The animator and the bulge are named by child, and the controller and the prefab by the content
// paths that SetUp writes. Bulge starts inactive, so its active flag alone tells whether it is
// being shown.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "components": [
     {"type": "PlayerVisualController", "animator": "Model", "bulge": "Bulge"}],
   "children": [
     {"name": "Model", "components": [
        {"type": "Animator", "controller": "Animations/TestPlayer"}, {"type": "AnimationEventHandler"}]},
     {"name": "Bulge", "active": false}]},
  {"name": "Shooter", "components": [
     {"type": "PlayerShootingController", "smasherPrefab": "Templates/Smasher"}]}]})";

constexpr float kDt = 1.0f / 64;  // exact in binary, so clip clocks do not drift

struct VisualFixture : ::testing::Test {
  gametest::TestFolders folders{"visual"};
  // Owns every object the raw pointers below refer to; they are valid only until TearDown resets
  // it.
  std::unique_ptr<eng::World> world;
  PlayerVisualController* visual = nullptr;
  PlayerShootingController* shooter = nullptr;
  eng::Animator* animator = nullptr;
  eng::Transform* bulge = nullptr;

  void SetUp() override {
    folders.WriteContent("Animations/TestPlayer", kController);
    folders.WriteContent("Templates/Smasher", kSmasher);
    eng::Platform::InstallRecorders();
    game::GameManager::SetGamePhase(game::GameManager::GamePhase::Running);
    // Statics outlive a test, so a pointer left by the previous world must not pass for this
    // one's.
    PlayerVisualController::Instance = nullptr;
    PlayerShootingController::Instance = nullptr;
    game::LevelManager::Instance = nullptr;
    world = std::make_unique<eng::World>();
    // Counts top-level objects only: Player and Shooter, not the children Model and Bulge.
    ASSERT_EQ(eng::LoadSceneText(*world, kScene, "visual_test.json"), 2);
    world->Step(kDt);
    visual = PlayerVisualController::Instance;
    shooter = PlayerShootingController::Instance;
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(shooter, nullptr);
    animator = visual->GetAnimator();
    ASSERT_NE(animator, nullptr);
    bulge = world->Find("Player/Bulge") ? &world->Find("Player/Bulge")->transform() : nullptr;
    ASSERT_NE(bulge, nullptr);
  }
  void TearDown() override { world.reset(); }
  // Rounds to the nearest whole frame: 0.1 s is 6.4 frames and runs 6, while 2 s is exactly 128.
  void Run(float seconds) {
    const int frames = int(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) world->Step(kDt);
  }
  size_t Thrown() const { return shooter->GetSmashers().size(); }
};

}  // namespace

TEST_F(VisualFixture, RunAndThrowSwitchesAndReset) {
  EXPECT_EQ(animator->GetFloat("shootingSpeed"), 1.0f);  // from the shooter's start-up
  visual->StartMovement();
  visual->StartShooting();
  Run(0.1f);
  EXPECT_TRUE(animator->GetBool("isMoving"));
  EXPECT_EQ(animator->currentState(0), "Run");
  EXPECT_EQ(animator->GetLayerWeight(1), 1.0f);

  // Off and on again: full weight at once, no fade.
  visual->StopShooting();
  EXPECT_EQ(animator->GetLayerWeight(1), 0.0f);
  visual->StartShooting();
  EXPECT_EQ(animator->GetLayerWeight(1), 1.0f);

  visual->ResetVisual();
  EXPECT_FALSE(animator->GetBool("isMoving"));
  EXPECT_EQ(animator->GetLayerWeight(1), 0.0f);
  EXPECT_EQ(animator->currentState(0), "Idle");  // at once, not after a transition
  EXPECT_EQ(animator->stateTime(0), 0.0f);
}

TEST_F(VisualFixture, KnockDownShovesTheModelAheadAndAResetStandsItWhereItWas) {
  eng::Transform& model = animator->transform();
  // Set after the scene has started and away from the origin, so neither a pose remembered at
  // start-up nor a reset to zero would pass.
  const eng::Vec3 standing{0.25f, 0.5f, -0.1f};
  model.SetLocalPosition(standing);
  visual->KnockDown();
  Run(0.1f);
  visual->KnockDown();  // caught twice mid-fall: shoved from where it stood, not twice as far
  Run(1.0f);
  EXPECT_NEAR(model.localPosition().x, standing.x, 1e-4f);
  EXPECT_NEAR(model.localPosition().y, standing.y, 1e-4f);
  EXPECT_NEAR(model.localPosition().z, standing.z + 2.0f, 1e-3f);
  EXPECT_NEAR(model.localEulerAngles().x, 82.0f, 0.5f);
  EXPECT_NEAR(model.localScale().y, 0.8f, 1e-3f);

  visual->ResetVisual();
  EXPECT_EQ(model.localPosition(), standing);
  EXPECT_EQ(model.localScale(), (eng::Vec3{1, 1, 1}));
  EXPECT_NEAR(model.localEulerAngles().x, 0.0f, 1e-3f);
  visual->ResetVisual();  // a second reset (a retry after a load) leaves it there
  EXPECT_EQ(model.localPosition(), standing);
}

TEST_F(VisualFixture, ShootingSpeedReachesTheAnimator) {
  // With true the amount comes on top of the current speed: 1 + 10 is held at the upper limit of
  // 5. With false it replaces the speed, and 0.2 is raised to the lower limit of 0.5.
  shooter->ChangeShootingSpeed(10, true);
  EXPECT_EQ(animator->GetFloat("shootingSpeed"), 5.0f);
  shooter->ChangeShootingSpeed(0.2f, false);
  EXPECT_EQ(animator->GetFloat("shootingSpeed"), 0.5f);
}

// The throwing layer times every throw: one per clip pass, faster with the shooting speed, and
// none while the layer is off.
TEST_F(VisualFixture, ThrowingLayerThrowsOncePerPassAndNothingAtWeightZero) {
  Run(2.0f);
  EXPECT_EQ(Thrown(), 0u);

  visual->StartShooting();
  // Two seconds hold two whole passes of the one-second clip, so its event at 0.5 fires twice
  // wherever the clip stood at the start. At double speed the same time holds four passes, giving
  // 2 + 4 = 6.
  Run(2.0f);
  EXPECT_EQ(Thrown(), 2u);

  shooter->ChangeShootingSpeed(1, true);  // 2x
  Run(2.0f);
  EXPECT_EQ(Thrown(), 6u);

  visual->StopMovement();
  visual->StopShooting();
  Run(2.0f);
  EXPECT_EQ(Thrown(), 6u);
}

TEST_F(VisualFixture, BulgeLegsAreTimedByTheShootingSpeed) {
  shooter->ChangeShootingSpeed(2, false);
  const eng::Vec3 mid{0.034f, 0.081f, -0.069f};
  const eng::Vec3 end{-0.093f, 0.584f, -0.027f};

  visual->MoveBulge();
  EXPECT_TRUE(bulge->gameObject().activeSelf());
  EXPECT_EQ(bulge->localPosition(), (eng::Vec3{0, -0.33f, 0}));

  // Legs of 0.418 and 0.520 units at 2 units per second: about 0.209 s and 0.260 s.
  float reachedMid = -1, hidden = -1;
  for (float t = kDt; t < 1.0f; t += kDt) {
    world->Step(kDt);
    // One frame moves the bulge 2 / 64 = 0.031 units, far more than this tolerance, so the point
    // is noticed only if the first leg stops on it instead of cutting the corner. The -1 marks
    // "not seen yet" and keeps the first time.
    if (reachedMid < 0 && eng::Distance(bulge->localPosition(), mid) < 1e-4f) reachedMid = t;
    if (hidden < 0 && !bulge->gameObject().activeSelf()) {
      hidden = t;
      EXPECT_LT(eng::Distance(bulge->localPosition(), end), 1e-4f);
    }
  }
  EXPECT_NEAR(reachedMid, 0.209f, 2 * kDt);
  EXPECT_NEAR(hidden, 0.209f + 0.260f, 2 * kDt);
}

TEST_F(VisualFixture, BulgeRestartsInsteadOfShowingTwice) {
  visual->MoveBulge();  // speed 1: about 0.94 s in all
  Run(0.5f);
  visual->MoveBulge();
  EXPECT_EQ(bulge->localPosition(), (eng::Vec3{0, -0.33f, 0}));
  // 1.2 s after the first call and 0.7 s after the second: still showing means the second run
  // started afresh. The next 0.3 s bring the second run to 1.0 s, past its 0.94 s.
  Run(0.7f);  // the first run would have ended by now
  EXPECT_TRUE(bulge->gameObject().activeSelf());
  Run(0.3f);
  EXPECT_FALSE(bulge->gameObject().activeSelf());
}

TEST_F(VisualFixture, AnimationEventsAreRelayed) {
  auto* relay = world->Find("Player/Model")->GetComponent<game::AnimationEventHandler>();
  ASSERT_NE(relay, nullptr);
  game::GameManager::SetGamePhase(game::GameManager::GamePhase::Failed);
  relay->OnSpellCasted();  // no phase test of its own
  EXPECT_EQ(Thrown(), 1u);
  // Sent by name to the model, which has no bulge of its own; the relay there has to pass it on to
  // the controller on the parent.
  world->Find("Player/Model")->SendMessage("MoveBulge");
  EXPECT_TRUE(bulge->gameObject().activeSelf());
}

TEST_F(VisualFixture, WithoutAnAnimatorNothingHappens) {
  eng::GameObject* bare = world->CreateObject("Bare");
  auto* v = bare->AddComponent<PlayerVisualController>();
  // This controller has no animator reference, so each call has to return without using one, and
  // must not fall back on the scene's other controller.
  v->StartMovement();
  v->StartShooting();
  v->SetShootingAnimSpeed(3);
  v->ResetVisual();
  v->MoveBulge();  // no bulge either
  EXPECT_EQ(v->GetAnimator(), nullptr);
  EXPECT_EQ(animator->GetFloat("shootingSpeed"), 1.0f);  // the real one is untouched
}
