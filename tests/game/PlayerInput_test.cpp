#include <gtest/gtest.h>

#include <string>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameManager.h"
#include "game/player/InputController.h"
#include "game/player/PlayerMovementController.h"

using game::GameManager;
using game::InputController;
using game::PlayerMovementController;
using Phase = GameManager::GamePhase;

namespace {

// A full-screen steering surface on a canvas and a character mover that receives its input.
struct InputFixture : ::testing::Test {
  eng::World world;
  InputController* input = nullptr;
  PlayerMovementController* mover = nullptr;

  void SetUp() override {
    eng::SetLogEcho(false);
    eng::Platform::InstallRecorders();
    GameManager::SetGamePhase(Phase::Start);
    InputController::Instance = nullptr;
    PlayerMovementController::Instance = nullptr;
    world.input().SetScreen(1080, 1920);
    const char* scene = R"({"objects": [
      {"name": "Player", "components": [
        {"type": "Rigidbody"},
        {"type": "PlayerMovementController", "rb": ".", "enableMoveHorizontal": false}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Surface", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "UIImage"},
          {"type": "InputController"}]}]}]})";
    ASSERT_EQ(eng::LoadSceneText(world, scene, "input_test.json"), 2);
    world.Step(0.0f);
    input = InputController::Instance;
    mover = PlayerMovementController::Instance;
    ASSERT_NE(input, nullptr);
    ASSERT_NE(mover, nullptr);
  }

  // Moves the primary pointer as the platform would, without routing the event.
  void PointerAt(float x, float y) {
    world.input().Apply({eng::PointerEventType::Move, {x, y}, 0});
  }
  void Queue(eng::PointerEventType type, float x, float y, int id = 0) {
    world.input().QueuePointer({type, {x, y}, id});
  }
};

}  // namespace

TEST_F(InputFixture, MoveHandsOverTheDifferenceAsScreenFractions) {
  GameManager::SetGamePhase(Phase::Running);
  PointerAt(500, 700);
  input->PointerDown();
  PointerAt(554, 796);
  input->PointerMove();
  EXPECT_NEAR(mover->GetMovementChange().x, 0.05f, 1e-6f);
  EXPECT_NEAR(mover->GetMovementChange().y, 0.05f, 1e-6f);
  // The reference point follows the pointer: holding still adds nothing.
  input->PointerMove();
  EXPECT_NEAR(mover->GetMovementChange().x, 0.05f, 1e-6f);
  EXPECT_EQ(input->GetFirstMousePos(), (eng::Vec3{554, 796, 0}));
  // A further piece before the step is added to the one not yet used.
  PointerAt(500, 700);
  input->PointerMove();
  EXPECT_NEAR(mover->GetMovementChange().x, 0.0f, 1e-6f);
  EXPECT_NEAR(mover->GetMovementChange().y, 0.0f, 1e-6f);
}

TEST_F(InputFixture, PressStartsTheRunOnlyWhileWaitingAndNotInShowRoom) {
  struct Case {
    const char* what;
    Phase phase;
    bool showRoom;
    Phase after;
  };
  const Case cases[] = {
      {"waiting: the press starts the run", Phase::Start, false, Phase::Running},
      {"show room: the press only steers", Phase::Start, true, Phase::Start},
      {"past the finish: nothing to start", Phase::Finishing, false, Phase::Finishing},
      {"failed: nothing to start", Phase::Failed, false, Phase::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager::SetGamePhase(c.phase);
    input->showRoom = c.showRoom;
    PointerAt(100, 100);
    input->PointerDown();
    EXPECT_EQ(GameManager::GetGamePhase(), c.after);
    EXPECT_TRUE(input->IsMouseDown());
    // In every case the held press steers.
    PointerAt(208, 100);
    input->PointerMove();
    EXPECT_NEAR(mover->GetMovementChange().x, 0.1f, 1e-6f);
    input->PointerUp();  // drops the unused piece, so the next case starts from nothing
  }
}

TEST_F(InputFixture, SecondPressWhileHeldKeepsTheReferencePoint) {
  PointerAt(100, 100);
  input->PointerDown();
  PointerAt(900, 1500);
  input->PointerDown();
  EXPECT_EQ(input->GetFirstMousePos(), (eng::Vec3{100, 100, 0}));
  EXPECT_TRUE(input->IsMouseDown());
}

TEST_F(InputFixture, ReleaseDiscardsTheUnusedMovementAndIdleMovesAreIgnored) {
  PointerAt(100, 100);
  input->PointerDown();
  PointerAt(208, 100);
  input->PointerMove();
  ASSERT_NE(mover->GetMovementChange().x, 0.0f);
  PointerAt(300, 100);
  input->PointerUp();
  EXPECT_EQ(mover->GetMovementChange(), (eng::Vec2{0, 0}));
  EXPECT_FALSE(input->IsMouseDown());
  EXPECT_EQ(input->GetFirstMousePos(), (eng::Vec3{300, 100, 0}));

  mover->SetMovementChange({0.3f, 0});  // something from elsewhere, to see it is left alone
  PointerAt(700, 100);
  input->PointerMove();
  input->PointerUp();
  EXPECT_EQ(mover->GetMovementChange(), (eng::Vec2{0.3f, 0}));
}

TEST_F(InputFixture, ZeroSizedScreenSendsNothing) {
  PointerAt(100, 100);
  input->PointerDown();
  mover->SetMovementChange({0.2f, 0});
  for (auto [w, h] : {std::pair{0, 1920}, std::pair{1080, 0}, std::pair{0, 0}}) {
    world.input().SetScreen(w, h);
    PointerAt(150, 160);
    input->PointerMove();
    EXPECT_EQ(mover->GetMovementChange(), (eng::Vec2{0.2f, 0}));
  }
  // Restored: the next movement counts from where the pointer was last seen, not from the press.
  world.input().SetScreen(1080, 1920);
  PointerAt(204, 160);
  input->PointerMove();
  EXPECT_NEAR(mover->GetMovementChange().x, 0.25f, 1e-6f);
  EXPECT_EQ(mover->GetMovementChange().y, 0.0f);
}

// Through the engine's event routing: the press starts the run, and both movements of one
// frame reach the physics step.
TEST_F(InputFixture, RoutedEventsOfOneFrameAddUp) {
  Queue(eng::PointerEventType::Down, 540, 960);
  Queue(eng::PointerEventType::Move, 594, 960);  // +0.05 of the width
  Queue(eng::PointerEventType::Move, 702, 960);  // +0.10
  Queue(eng::PointerEventType::Down, 100, 100, 1);  // a second finger: not routed
  world.Step(0.02f);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Running);
  EXPECT_TRUE(input->IsMouseDown());
  ASSERT_NE(mover->GetRigidbody(), nullptr);
  EXPECT_NEAR(mover->GetRigidbody()->velocity.x, 0.15f * 75, 1e-4f);

  Queue(eng::PointerEventType::Up, 702, 960);
  world.Step(0.02f);
  EXPECT_FALSE(input->IsMouseDown());
  EXPECT_EQ(mover->GetRigidbody()->velocity.x, 0.0f);
}

// A steady swipe of a fraction m of the width moves the character movementSpeed.x * m * the
// fixed step, whether the browser reports it in few events or many and whatever the display's
// frame time: pieces that arrive between fixed steps add up instead of replacing each other.
TEST_F(InputFixture, SwipeDistanceHoldsForEveryEventRateAndFrameTime) {
  constexpr float kSpeed = 300;
  constexpr float kFraction = 0.8f;  // of the 1080 px width
  constexpr double kSwipeSeconds = 0.4;
  const float fixedStep = world.time().fixedDeltaTime;
  const float expected = kSpeed * kFraction * fixedStep;
  GameManager::SetGamePhase(Phase::Running);
  mover->StartMovement();
  mover->SetMovementSpeeds(kSpeed, 0);
  mover->SetLimitX_Both(-100, 100);  // no side limit in the way
  eng::Rigidbody* body = mover->GetRigidbody();
  ASSERT_NE(body, nullptr);

  for (int eventsPerSecond : {20, 60, 120, 240}) {
    for (double frame : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
      SCOPED_TRACE(std::to_string(eventsPerSecond) + " events/s, frame " + std::to_string(frame) + " s");
      body->SetPosition({0, 0, 0});
      const float startX = 100;
      Queue(eng::PointerEventType::Down, startX, 960);
      const int events = int(eventsPerSecond * kSwipeSeconds + 0.5);
      int sent = 0;
      // Each event joins the frame during which it happened; the finger then rests for a while
      // before it lifts, so every piece has had a fixed step.
      for (double t = frame; sent < events || t < kSwipeSeconds + 0.2; t += frame) {
        while (sent < events && (sent + 1) / double(eventsPerSecond) <= t + 1e-9) {
          ++sent;
          Queue(eng::PointerEventType::Move, startX + 1080 * kFraction * sent / events, 960);
        }
        world.Step(float(frame));
      }
      Queue(eng::PointerEventType::Up, startX + 1080 * kFraction, 960);
      world.Step(float(frame));
      EXPECT_NEAR(body->position().x, expected, 1e-3f);
    }
  }
}
