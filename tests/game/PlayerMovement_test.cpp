/*
 * Tests how the player mover turns steering input into body velocity, keeps the character between
 * its side limits and returns to its defaults. The mover and its body are built from scene text.
 * Some tests call Move directly to see a single update, others step the world so that physics
 * carries the velocity into a position. Input is used up by each move, so a test must supply it
 * again before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"

using game::PlayerMovementController;

namespace {

// A character root with a rigid body and the mover, built from content so the field names the
// scene uses are the ones exercised.
struct MovementFixture : ::testing::Test {
  eng::World world;
  // The world owns both objects; these pointers are only shortcuts that Build fills in.
  PlayerMovementController* mover = nullptr;
  eng::Rigidbody* body = nullptr;

  void SetUp() override {
    eng::SetLogEcho(false);
    eng::ClearLog();
    // The phase and the Instance pointer are static and outlive a test's world. Resetting them
    // keeps one test from seeing the state of another, and makes the null check in Build prove
    // that this scene created a mover.
    game::GameManager::SetGamePhase(game::GameManager::GamePhase::Start);
    PlayerMovementController::Instance = nullptr;
    Build(R"("defaultMovementSpeed": [75, 8])");
  }

  void Build(const std::string& extraFields) {
    const std::string scene = R"({"name": "Player", "position": [0, 0, 5], "components": [
        {"type": "Rigidbody"},
        {"type": "PlayerMovementController", "rb": ".")" +
                              (extraFields.empty() ? "" : ", " + extraFields) + "}]}";
    ASSERT_EQ(eng::LoadSceneText(world, scene, "movement_test.json"), 1);
    // Runs the components' first-run code without advancing time, so defaults and start position
    // can be read before any movement.
    world.FlushFirstRuns();
    mover = PlayerMovementController::Instance;
    ASSERT_NE(mover, nullptr);
    body = mover->GetRigidbody();
    ASSERT_NE(body, nullptr);
  }
  // Changes x alone, so the start values of y and z stay valid for later checks.
  void PlaceAtX(float x) {
    eng::Vec3 p = body->position();
    p.x = x;
    body->SetPosition(p);
  }
};

}  // namespace

TEST_F(MovementFixture, FirstRunTakesDefaultsAndStartPlacement) {
  EXPECT_EQ(mover->GetMovementSpeed(), (eng::Vec2{75, 8}));  // not the pre-start (350, 8)
  EXPECT_EQ(mover->GetLimitX(), (eng::Vec2{-3, 3}));
  EXPECT_EQ(mover->GetDefaultPos(), (eng::Vec3{0, 0, 5}));
  // On the first level the character can be steered before the run starts, but does not run.
  EXPECT_TRUE(mover->IsHorizontalMovementEnabled());
  EXPECT_FALSE(mover->IsForwardMovementEnabled());
}

// A character past a limit is put back 0.1 inside it: 3.2 becomes 2.9, and in the lane from 1 to 2
// an x of 0 becomes 1.1. Input that pushes further out is dropped, while input leading back counts
// at once, as in -0.05 * 75 = -3.75.
TEST_F(MovementFixture, SideLimitTable) {
  struct Case {
    const char* what;
    eng::Vec2 limits;
    float x;
    float input;
    float expectX;
    float expectVx;
  };
  const Case cases[] = {
      {"past right, pushing out: put back, input dropped", {-3, 3}, 3.2f, 0.05f, 2.9f, 0},
      {"past right, steering back: put back, input kept", {-3, 3}, 3.2f, -0.05f, 2.9f, -0.05f * 75},
      {"past left, steering back", {-3, 3}, -3.05f, 0.05f, -2.9f, 0.05f * 75},
      {"past left, pushing out", {-3, 3}, -3.05f, -0.05f, -2.9f, 0},
      {"exactly on the right limit is inside", {-3, 3}, 3.0f, 0.05f, 3.0f, 0.05f * 75},
      {"exactly on the left limit is inside", {-3, 3}, -3.0f, -0.05f, -3.0f, -0.05f * 75},
      {"inside", {-3, 3}, 0.5f, 0.1f, 0.5f, 7.5f},
      {"past right, no input", {-3, 3}, 7.0f, 0, 2.9f, 0},
      {"limits given the wrong way round still bound both sides", {3, -3}, 3.2f, 0.05f, 2.9f, 0},
      {"narrow lane off centre", {1, 2}, 0.0f, 0.2f, 1.1f, 0.2f * 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mover->SetLimitX_Both(c.limits);
    PlaceAtX(c.x);
    // All cases share one mover, so each sets limits, place, velocity and input afresh. The upward
    // 3 is there to show that Move clears it.
    body->velocity = {0, 3, 0};
    mover->SetMovementChange({c.input, 0.4f});
    // Move sets only the velocity; x changes here through the limits alone, and z stays at 5
    // because no physics step runs.
    mover->Move();
    EXPECT_NEAR(body->position().x, c.expectX, 1e-5f);
    EXPECT_NEAR(body->velocity.x, c.expectVx, 1e-5f);
    EXPECT_EQ(body->velocity.y, 0.0f);  // whatever moved it vertically before
    EXPECT_EQ(body->position().z, 5.0f);
    EXPECT_EQ(mover->GetMovementChange(), (eng::Vec2{0, 0}));
  }
}

TEST_F(MovementFixture, SteeringOffMeansNoClampAndNoSideways) {
  mover->StopMovement();
  // Lies outside the right limit of 3, so any clamping would show as a change of x.
  PlaceAtX(4.0f);
  mover->SetMovementChange({0.3f, 0});
  mover->Move();
  EXPECT_EQ(body->position().x, 4.0f);
  EXPECT_EQ(body->velocity.x, 0.0f);
  EXPECT_EQ(body->velocity.z, 0.0f);
}

TEST_F(MovementFixture, InputLastsOneStepAndPiecesBeforeItAddUp) {
  mover->StartMovement();
  mover->AddMovementChange({0.1f, 0});
  mover->AddMovementChange({0.05f, 0});  // a second pointer event before the step adds to it
  world.Step(0.02f);
  // 0.1 + 0.05 = 0.15 of the width, times the speed of 75, gives 11.25. One step of 0.02 s then
  // moves x by 0.225 and z from 5 to 5.16.
  EXPECT_NEAR(body->velocity.x, 0.15f * 75, 1e-5f);
  EXPECT_EQ(body->velocity.z, 8.0f);
  // The physics step moved it by that velocity for one fixed step.
  EXPECT_NEAR(body->position().x, 0.15f * 75 * 0.02f, 1e-5f);
  EXPECT_NEAR(body->position().z, 5.0f + 8 * 0.02f, 1e-5f);

  world.Step(0.02f);  // no new event: forward only
  EXPECT_EQ(body->velocity.x, 0.0f);
  EXPECT_EQ(body->velocity.z, 8.0f);
}

TEST_F(MovementFixture, PastTheFinishSteersWithoutRunning) {
  mover->StartMovement();
  // Has to follow StartMovement, which turns both directions on; this takes only the forward one
  // away again.
  mover->CloseForwardMovement();
  mover->SetMovementChange({0.1f, 0});
  mover->Move();
  EXPECT_NEAR(body->velocity.x, 7.5f, 1e-5f);
  EXPECT_EQ(body->velocity.z, 0.0f);
}

TEST_F(MovementFixture, SettersAndResetBackToDefaults) {
  mover->StartMovement();
  mover->SetMovementSpeeds(10, 20);
  EXPECT_EQ(mover->GetMovementSpeed(), (eng::Vec2{10, 20}));
  mover->AddForwardSpeed(2.5f);
  mover->SetHorizontalSpeed(40);
  // The forward speed is added to, 20 + 2.5 = 22.5, while the sideways speed is replaced.
  EXPECT_EQ(mover->GetMovementSpeed(), (eng::Vec2{40, 22.5f}));
  mover->SetForwardSpeed(1);
  mover->SetMovementSpeeds(eng::Vec2{5, 6});
  EXPECT_EQ(mover->GetMovementSpeed(), (eng::Vec2{5, 6}));
  mover->SetLimitX_Left(-1);
  mover->SetLimitX_Right(2);
  EXPECT_EQ(mover->GetLimitX(), (eng::Vec2{-1, 2}));
  mover->SetLimitX_Both(-4, 4);
  EXPECT_EQ(mover->GetLimitX(), (eng::Vec2{-4, 4}));

  world.Step(0.5f);  // the character has run off its start place
  mover->transform().SetEulerAngles({0, 30, 0});
  // Makes sure the character really left its start place; otherwise the position check after the
  // reset would prove nothing.
  ASSERT_NE(body->position(), mover->GetDefaultPos());

  mover->ResetPlayerMovement();
  EXPECT_EQ(mover->GetMovementSpeed(), (eng::Vec2{75, 8}));
  EXPECT_EQ(mover->GetLimitX(), (eng::Vec2{-3, 3}));
  EXPECT_FALSE(mover->IsHorizontalMovementEnabled());
  EXPECT_FALSE(mover->IsForwardMovementEnabled());
  EXPECT_EQ(body->velocity, (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(body->position(), (eng::Vec3{0, 0, 5}));
  EXPECT_NEAR(mover->transform().eulerAngles().y, 0.0f, 1e-3f);

  // Both movements stay off until the next run starts.
  mover->SetMovementChange({0.2f, 0});
  world.Step(0.02f);
  EXPECT_EQ(body->velocity, (eng::Vec3{0, 0, 0}));
}

TEST_F(MovementFixture, VelocityReadersAndMissingBody) {
  mover->StartMovement();
  mover->SetMovementChange({0.1f, 0});
  mover->Move();
  EXPECT_NEAR(mover->GetVelocityX(), 7.5f, 1e-5f);
  EXPECT_EQ(mover->GetVelocityZ(), 8.0f);

  // A mover whose body the scene forgot: one error line, no crash, velocity reads 0.
  eng::GameObject* bare = world.CreateObject("Bare");
  auto* lonely = bare->AddComponent<PlayerMovementController>();
  world.FlushFirstRuns();
  lonely->SetMovementChange({0.1f, 0});
  // Two steps run so that a message repeated on each step would be counted twice.
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_EQ(lonely->GetVelocityZ(), 0.0f);
  int lines = 0;
  for (const std::string& l : eng::LogLines()) lines += l.find("no rigid body") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// The glide starts at x = 2. It must still be under way after 0.24 s and be over by 0.54 s,
// without stopping the forward run.
TEST_F(MovementFixture, CenteringGlidesToTheMiddleWithSteeringOff) {
  mover->StartMovement();
  PlaceAtX(2.0f);
  mover->CloseHorizontalMovementAndCenterPlayer();
  EXPECT_FALSE(mover->IsHorizontalMovementEnabled());
  EXPECT_TRUE(mover->IsForwardMovementEnabled());
  for (int i = 0; i < 24; ++i) world.Step(0.01f);
  EXPECT_GT(body->position().x, 0.0f);  // still under way at 0.24 s
  for (int i = 0; i < 30; ++i) world.Step(0.01f);
  EXPECT_NEAR(body->position().x, 0.0f, 1e-4f);
}

// The tilt is not driven by the game; what it computes when called, frame after frame.
namespace {
// Returns the model's local angles after 300 rounds of 0.01 s, enough for the smoothed tilt to
// settle. Each call builds its own world, so no tilt carries over between cases, and the result is
// a copy that outlives that world.
eng::Vec3 SettledTilt(float facingY, float velocityX, const char* multipliers) {
  eng::World world;
  // Instance may still point to a mover from an earlier world, so it is cleared before the new
  // scene sets it.
  PlayerMovementController::Instance = nullptr;
  const std::string scene = R"({"name": "Player", "rotation": [0, )" + std::to_string(facingY) +
                            R"(, 0], "components": [
      {"type": "Rigidbody"},
      {"type": "PlayerMovementController", "rb": ".", "characterTransform": "Model",
       "visualRotationSpeed_z": 10)" + multipliers + R"(}],
    "children": [{"name": "Model"}]})";
  EXPECT_EQ(eng::LoadSceneText(world, scene, "tilt_test.json"), 1);
  world.FlushFirstRuns();
  PlayerMovementController* m = PlayerMovementController::Instance;
  for (int i = 0; i < 300; ++i) {
    world.Step(0.01f);
    // Set after the step, because the mover writes its own velocity during it. Before the step,
    // the value would be overwritten by the time RotateVisual reads it.
    m->GetRigidbody()->velocity = {velocityX, 0, 0};
    m->RotateVisual();
  }
  eng::Vec3 e = m->transform().Find("Model")->localEulerAngles();
  // Angles can come back as 0 to 360, so a tilt of -10 may read as 350. Taking 360 off values
  // above 180 restores the sign the table expects.
  for (int k = 0; k < 3; ++k)
    if (e[k] > 180) e[k] -= 360;
  return e;
}
}  // namespace

TEST(PlayerTilt, FollowsTheSidewaysVelocityWithinItsLimits) {
  struct Case {
    const char* what;
    float facingY;  // the character root's yaw
    float velocityX;
    float expectZ;  // settled local roll of the model
  };
  // The roll is 10 degrees per unit of sideways speed. Speed 5 would give 50 and is cut to 30;
  // speed 0.1 would give 1 and is halved to 0.5. Turned by 180 degrees, the same velocity points
  // to the character's other side, so 10 becomes -10.
  const Case cases[] = {
      {"steering right", 0, 1.0f, 10.0f},
      {"fast: clamped at the limit", 0, 5.0f, 30.0f},
      {"slow: the multiplier is halved", 0, 0.1f, 0.5f},
      {"facing back: the sign flips", 180, 1.0f, -10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Roll only, so the settled angle is the target itself.
    const eng::Vec3 e = SettledTilt(c.facingY, c.velocityX,
                                    R"(, "visualRotateMultiplier_x": 0, "visualRotateMultiplier_y": 0)");
    EXPECT_NEAR(e.z, c.expectZ, 0.01f);
  }
  // With every multiplier on, the axes that have no rotation speed are still held flat.
  const eng::Vec3 e = SettledTilt(0, 1.0f, "");
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 0.0f, 1e-3f);
  EXPECT_GT(e.z, 5.0f);
}
