/*
 * Checks a gate that holds the game in its start phase until the player taps or drags. Each test
 * builds a world from scene text, sends pointer events one frame at a time, then reads two
 * results: the game phase, which is static and outlives the world, and whether the gate object is
 * still active. Make has to run first, because the other helpers use the world it creates.
 */
#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameManager.h"

using namespace game;
using Phase = GameManager::GamePhase;

namespace {

// A full-screen gate on a 1080 x 1920 canvas.
struct StartGateTest : ::testing::Test {
  std::unique_ptr<eng::World> world;
  void Make(const char* mode, float dragPercent) {
    eng::SetLogEcho(false);
    eng::Platform::InstallRecorders();
    world = std::make_unique<eng::World>();
    world->input().SetScreen(1080, 1920);
    // The phase is static, so without this a Running left by an earlier case would carry over into
    // the new world.
    GameManager::SetGamePhase(Phase::Start);
    std::string scene = std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Gate", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UIImage", "color": [0, 0, 0, 0]},
        {"type": "InterruptToPlay", "interruptionType": ")") + mode + R"(", "dragPercent": )" +
                        std::to_string(dragPercent) + "}]}]}";
    ASSERT_GT(eng::LoadSceneText(*world, scene, "scene.json"), 0);
    world->Step(1.0f / 60);
  }
  void Pointer(eng::PointerEventType type, float x, float y) {
    world->input().QueuePointer({type, {x, y}});
    world->Step(1.0f / 60);
  }
  // Open means the gate object has been switched off, so the lookup must still find it when
  // inactive.
  bool GateOpen() { return !world->Find("Canvas/Gate")->activeSelf(); }
};

}  // namespace

TEST_F(StartGateTest, TapStartsAtOnceAndSwitchesTheGateOff) {
  Make("TapToPlay", 5);
  Pointer(eng::PointerEventType::Down, 500, 900);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Running);
  EXPECT_TRUE(GateOpen());
  // The gate takes no further events.
  GameManager::SetGamePhase(Phase::Start);
  // With the phase back at Start, a second press that still reached the gate would show as
  // Running.
  Pointer(eng::PointerEventType::Up, 500, 900);
  Pointer(eng::PointerEventType::Down, 500, 900);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start);
}

TEST_F(StartGateTest, DragNeedsStrictlyMoreThanThePercentOfTheWidth) {
  struct Case {
    float dragPercent;
    std::vector<eng::Vec2> moves;  // after a press at (500, 900)
    bool starts;
  };
  // At 5 percent the threshold is 1080 * 5 / 100 = 54 px, so a move from 500 to 554 does not start
  // but 555 does.
  const Case cases[] = {
      {5, {{554, 900}}, false},            // exactly 54 px
      {5, {{555, 900}}, true},
      {5, {{446, 900}}, false},            // 54 px to the left
      {5, {{445, 900}}, true},
      {5, {{500, 1500}, {500, 100}}, false},  // vertical only
      {5, {{540, 900}, {580, 900}}, true},    // 40 then 80 px from the press
      {0, {{511, 900}}, true},                // any sideways movement once dragging
  };
  for (const Case& c : cases) {
    Make("DragToPlay", c.dragPercent);
    Pointer(eng::PointerEventType::Down, 500, 900);
    EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start) << "a press alone does not start";
    // Each move gets its own frame, and the pointer is never released, so a start comes from the
    // drag itself.
    for (eng::Vec2 m : c.moves) Pointer(eng::PointerEventType::Move, m.x, m.y);
    EXPECT_EQ(GameManager::GetGamePhase() == Phase::Running, c.starts) << c.moves.back().x << "," << c.moves.back().y;
    EXPECT_EQ(GateOpen(), c.starts);
  }
}
