/*
 * Checks what the player sees and feels around the game itself: confetti bursts, the camera,
 * safe-area anchors, a follower object, frame-rate texts and track warnings. Each test loads a
 * small JSON scene into the fixture's world, steps game time by hand and reads the resulting
 * component state. Confetti is followed mostly through recorded haptic pulses, one per burst,
 * which is why the platform recorders are installed before a scene is loaded. Screen size and safe
 * area are set on the world's input, and the components pick them up as frames are stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/view/VirtualCamera.h"
#include "engine/visual/Text3D.h"
#include "game/flow/GameManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/FPSCounter.h"
#include "game/ui/SafeArea.h"
#include "game/player/PlayerMovementController.h"

using namespace game;

namespace {

struct PresentationTest : ::testing::Test {
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  std::unique_ptr<eng::PlatformRecorders> rec;
  void SetUp() override {
    eng::SetLogEcho(false);
    rec = std::make_unique<eng::PlatformRecorders>(eng::Platform::InstallRecorders());
  }
  // The loader must report at least one object. A failed assertion here leaves only this helper,
  // not the calling test. The one frame stepped afterwards lets components start and counts as a
  // frame in tests that count them.
  void Load(const std::string& text) {
    ASSERT_GT(eng::LoadSceneText(*world, text, "scene.json"), 0);
    world->Step(1.0f / 60);
  }
  // Runs `seconds` of game time in small frames.
  void Run(float seconds) {
    // The slack keeps a sum of rounded steps that lands just short of `seconds` from costing one
    // more frame.
    for (float t = 0; t < seconds - 1e-6f; t += 0.01f) world->Step(0.01f);
  }
};

// Effects this short are over well before their side bursts again, at the earliest 0.5 s later, so
// each burst shows as a fresh start of isPlaying.
const char* kConfetti = R"({"objects": [
  {"name": "Camera", "components": [{"type": "CameraController", "leftConfettiFX": "Left", "rightConfettiFX": "Right"}],
   "children": [{"name": "Left", "components": [{"type": "ParticleSystem", "duration": 0.05, "startLifetime": 0.05}]},
                {"name": "Right", "components": [{"type": "ParticleSystem", "duration": 0.05, "startLifetime": 0.05}]}]}]})";

}  // namespace

TEST_F(PresentationTest, ConfettiTimelineAndItsCancelling) {
  Load(kConfetti);
  CameraController* cc = CameraController::Instance;
  ASSERT_NE(cc, nullptr);
  cc->PlayConfettiFXs();
  EXPECT_TRUE(cc->confettiRepeating());
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 1) << "first side at once";
  Run(0.3f);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 2) << "other side at 0.25 s";
  Run(0.25f);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 3) << "first side again at 0.5 s";
  // Now 3.75 s in. The first side's repeat is due between 2.5 and 3.5 s and the other's between
  // 2.25 and 3.25 s, so both have joined the three opening bursts.
  Run(3.2f);
  int after = rec->haptics.Count(eng::HapticKind::MediumImpact);
  EXPECT_GE(after, 5) << "each side repeats every 2 to 3 s";
  cc->ResetCamera();
  EXPECT_FALSE(cc->confettiRepeating());
  // Longer than the longest repeat gap of 3 s, so a repeat that survived the reset would show up
  // in the count.
  Run(8);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), after);

  // Cancelled within the first half second: the second and third bursts never come.
  rec->haptics.pulses.clear();
  cc->PlayConfettiFXs();
  Run(0.1f);
  cc->ResetCamera();
  Run(5);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 1);
}

TEST_F(PresentationTest, ConfettiSidesBurstOnTheirOwnClocks) {
  // First side A at 0 s and again at 0.5 s, side B at 0.25 s; from then on one chain per side,
  // every 2 to 3 s. The burst at 0 s schedules no repeat of its own.
  Load(kConfetti);
  auto* l = world->Find("Camera/Left")->GetComponent<eng::ParticleSystem>();
  auto* r = world->Find("Camera/Right")->GetComponent<eng::ParticleSystem>();
  CameraController::Instance->PlayConfettiFXs();
  // Read before any frame is stepped: the first burst happens inside the call, so the side already
  // playing is the one that was picked.
  const bool leftFirst = l->isPlaying();
  std::vector<float> left, right;  // when each side's short effect starts again
  bool wasL = false, wasR = false;
  for (int frame = 0; frame * 0.01f < 12.0f; ++frame) {
    // Frame 0 is looked at unstepped, which records the immediate burst at time 0.
    if (frame > 0) world->Step(0.01f);
    // Only the change from stopped to playing counts, so a burst lasting several frames is
    // recorded once.
    if (l->isPlaying() && !wasL) left.push_back(float(frame) * 0.01f);
    if (r->isPlaying() && !wasR) right.push_back(float(frame) * 0.01f);
    wasL = l->isPlaying();
    wasR = r->isPlaying();
  }
  const std::vector<float>& a = leftFirst ? left : right;
  const std::vector<float>& b = leftFirst ? right : left;
  // The fewest bursts 12 s can hold, with every gap at its longest: 0, 0.5, 3.5, 6.5 and 9.5 s for
  // the first side, and 0.25, 3.25, 6.25 and 9.25 s for the other.
  ASSERT_GE(a.size(), 5u);
  ASSERT_GE(b.size(), 4u);
  EXPECT_NEAR(a[0], 0.0f, 1e-6f);
  EXPECT_NEAR(a[1], 0.5f, 0.011f);
  EXPECT_NEAR(b[0], 0.25f, 0.011f);
  // Starts at 2 because the gap before burst 1 is the fixed half second, not a random repeat. The
  // tolerance allows for bursts being seen only on 0.01 s frames.
  for (size_t i = 2; i < a.size(); ++i) {
    EXPECT_GE(a[i] - a[i - 1], 2.0f - 0.011f) << "first side, burst " << i;
    EXPECT_LE(a[i] - a[i - 1], 3.0f + 0.011f) << "first side, burst " << i;
  }
  for (size_t i = 1; i < b.size(); ++i) {
    EXPECT_GE(b[i] - b[i - 1], 2.0f - 0.011f) << "other side, burst " << i;
    EXPECT_LE(b[i] - b[i - 1], 3.0f + 0.011f) << "other side, burst " << i;
  }
}

TEST_F(PresentationTest, ConfettiStartsOnEitherSideAboutEvenly) {
  Load(kConfetti);
  auto* left = world->Find("Camera/Left")->GetComponent<eng::ParticleSystem>();
  int leftFirst = 0;
  for (int i = 0; i < 400; ++i) {
    // The left effect must be stopped before each try, or one still playing from the last try
    // would be counted as picked again.
    left->Stop();
    left->Clear();
    CameraController::Instance->PlayConfettiFXs();
    leftFirst += left->isPlaying();
    CameraController::Instance->ResetCamera();
  }
  // A fair pick gives 200 of 400 with a standard deviation of 10, so these limits lie five
  // deviations out and chance alone practically never fails the test.
  EXPECT_GT(leftFirst, 150);
  EXPECT_LT(leftFirst, 250);
}

TEST_F(PresentationTest, AMissingSideNeverBurstsTheOtherStillWorks) {
  Load(R"({"name": "Camera", "components": [{"type": "CameraController", "rightConfettiFX": "Right"}],
           "children": [{"name": "Right", "components": [{"type": "ParticleSystem"}]}]})");
  CameraController::Instance->PlayConfettiFXs();
  Run(7);
  // Three is the least the right side gives in 7 s. Picked second, it bursts at 0.25 s and then by
  // 3.25 and 6.25 s at the latest; picked first, it manages at least four.
  EXPECT_GE(rec->haptics.Count(eng::HapticKind::MediumImpact), 3);
  // Fails only when the left repeat is pending while the right one is not. A left timer that runs
  // beside the right one is accepted.
  EXPECT_FALSE(CameraController::Instance->IsInvoking("PlayLeftConfetti") &&
               !CameraController::Instance->IsInvoking("PlayRightConfetti"));
}

TEST_F(PresentationTest, LockedCameraKeepsItsXWhileTheTargetSteers) {
  // With all damping at zero the camera reaches its place within a single frame, so one step per
  // position is enough.
  Load(R"({"objects": [
    {"name": "Player", "position": [0, 0, 0]},
    {"name": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Vcam", "components": [
       {"type": "VirtualCamera", "follow": "/Player", "lookAt": "/Player", "followOffset": [0, 9, -9], "followDamping": [0, 0, 0],
        "aimDamping": 0},
       {"type": "LockCameraX", "m_XPosition": 0.5}]}]})");
  eng::GameObject* player = world->Find("Player");
  for (float x : {3.0f, -3.0f, 2.0f}) {
    player->transform().SetPosition({x, 0, 10});
    world->Step(1.0f / 60);
    const eng::CameraState& s = world->Find("Vcam")->GetComponent<eng::VirtualCamera>()->state();
    EXPECT_FLOAT_EQ(s.rawPosition.x, 0.5f);
    // The player's z of 10 plus the follow offset of -9: only x is pinned, and the other axes
    // still follow.
    EXPECT_NEAR(s.rawPosition.z, 1.0f, 1e-4);
    // Pinned after the body stage, so the aim looks at the character from the pinned place.
    const eng::Vec3 toPlayer = eng::Normalize(player->transform().position() - s.rawPosition);
    // A dot product of 0.99999 allows the aim to be about a quarter of a degree off the player.
    EXPECT_GT(eng::Dot(s.rawOrientation * eng::Vec3{0, 0, 1}, toPlayer), 0.99999f) << "steered to " << x;
  }
}

TEST_F(PresentationTest, SafeAreaAnchors) {
  struct Case {
    int w, h;
    eng::Rect safe;
    eng::Vec2 min, max;
  };
  // Anchors are the safe rectangle's edges divided by the screen size. In the third case the right
  // edge is 40 + 1000 = 1040 and the top edge 60 + 2240 = 2300. An empty rectangle stands for the
  // whole screen.
  const Case cases[] = {
      {1080, 1920, {}, {0, 0}, {1, 1}},
      {1080, 2400, {0, 0, 1080, 2300}, {0, 0}, {1, 2300.0f / 2400.0f}},
      {1080, 2400, {40, 60, 1000, 2240}, {40.0f / 1080, 60.0f / 2400}, {1040.0f / 1080, 2300.0f / 2400}},
      // A minimised window has no size: the whole screen, never a division by zero.
      {0, 0, {}, {0, 0}, {1, 1}},
      {0, 2400, {0, 0, 0, 2300}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    world = std::make_unique<eng::World>();
    // Set before loading, because the load steps the frame whose anchors are checked.
    world->input().SetScreen(c.w, c.h);
    world->input().SetSafeArea(c.safe);
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "SafeArea"}]}]})");
    auto* rt = world->Find("Canvas/Hud")->GetComponent<eng::RectTransform>();
    EXPECT_NEAR(rt->anchorMin().x, c.min.x, 1e-6);
    EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-6);
    EXPECT_NEAR(rt->anchorMax().x, c.max.x, 1e-6);
    EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-6);
  }
  EXPECT_NEAR(2300.0f / 2400.0f, 0.9583f, 1e-4);
}

// The page learns of a notch or a turned phone after the HUD exists: the anchors follow.
TEST_F(PresentationTest, SafeAreaFollowsALaterChangeOfScreenOrInsets) {
  world->input().SetScreen(1170, 2532);
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Hud", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "SafeArea"}]}]})");
  auto* rt = world->Find("Canvas/Hud")->GetComponent<eng::RectTransform>();
  ASSERT_EQ(rt->anchorMax(), (eng::Vec2{1, 1}));

  // y counts from the bottom: the height is 2532 - 177 - 102 = 2253, which puts the top edge at
  // 102 + 2253 = 2355.
  world->input().SetSafeArea({0, 102, 1170, 2253});  // insets: 177 px top, 102 px bottom
  world->Step(0.016f);
  EXPECT_NEAR(rt->anchorMin().y, 102.0f / 2532, 1e-6);
  EXPECT_NEAR(rt->anchorMax().y, 2355.0f / 2532, 1e-6);
  // With a zero sizeDelta the rectangle fills its anchors exactly, so this shows that the layout
  // followed in the same frame.
  EXPECT_NEAR(rt->screenRect().y + rt->screenRect().height, 2355.0f, 0.5f);

  world->input().SetScreen(2532, 1170);  // turned sideways: notch on the left
  // The area now reaches the top of the screen, 63 + 1107 = 1170, so the upper anchor is exactly
  // 1.
  world->input().SetSafeArea({177, 63, 2253, 1107});
  world->Step(0.016f);
  EXPECT_NEAR(rt->anchorMin().x, 177.0f / 2532, 1e-6);
  EXPECT_NEAR(rt->anchorMax().y, 1170.0f / 1170, 1e-6);

  world->input().SetSafeArea({});  // back to no cut-outs
  world->Step(0.016f);
  EXPECT_EQ(rt->anchorMin(), (eng::Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (eng::Vec2{1, 1}));
}

TEST_F(PresentationTest, FollowerStretchesWithTheTargetsHeight) {
  Load(R"({"objects": [
    {"name": "Target", "position": [0, 0, 0]},
    {"name": "Follower", "position": [0, 2, 0], "components": [{"type": "ObjectFollower", "objectToFollow": "/Target"}]},
    {"name": "Loner", "position": [5, 5, 5], "components": [{"type": "ObjectFollower"}]}]})");
  eng::GameObject* target = world->Find("Target");
  eng::GameObject* follower = world->Find("Follower");
  target->transform().SetPosition({1, 0, 4});
  world->Step(0.016f);
  EXPECT_NEAR(follower->transform().position().y, 2, 1e-5);
  EXPECT_NEAR(follower->transform().position().z, 4, 1e-5);
  // The follower's starting height of 2 is scaled with the target: 2 * 1.5 = 3.
  target->transform().SetLocalScale({1, 1.5f, 1});
  world->Step(0.016f);
  EXPECT_NEAR(follower->transform().position().y, 3, 1e-5);
  EXPECT_EQ(world->Find("Loner")->transform().position(), (eng::Vec3{5, 5, 5}));
  // The target destroyed (with its level): the follower stays where it was.
  const eng::Vec3 last = follower->transform().position();
  world->Destroy(target);
  world->Step(0.016f);
  // By this second frame the target is gone, so the follower updates with a reference that no
  // longer resolves.
  world->Step(0.016f);
  EXPECT_EQ(follower->transform().position(), last);
}

TEST_F(PresentationTest, FrameRateTexts) {
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fps", "components": [{"type": "RectTransform"}, {"type": "FPSCounter",
       "fpsDisplay": "Now", "averageFPSDisplay": "Avg", "minFPSDisplay": "Min", "maxFPSDisplay": "Max"}],
     "children": [{"name": "Now", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
                  {"name": "Avg", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
                  {"name": "Min", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
                  {"name": "Max", "components": [{"type": "RectTransform"}, {"type": "UIText"}]}]}]})");
  auto text = [&](const char* p) { return world->Find(std::string("Canvas/Fps/") + p)->GetComponent<eng::UIText>()->text; };
  for (int i = 0; i < 8; ++i) world->Step(0.016f);  // 9 frames in all with the load's
  EXPECT_EQ(text("Min"), "");
  EXPECT_EQ(text("Max"), "");
  // This tenth frame runs at 50 a second and the earlier ones at 62.5 or 60, all slower than 80. A
  // minimum of 80 therefore proves they were left out; only 100 and 80, from the next two frames,
  // count.
  world->Step(0.02f);
  world->Step(0.01f);
  world->Step(0.0125f);
  EXPECT_EQ(text("Now"), "80");
  EXPECT_EQ(text("Max"), "Max: 100") << "the eleventh frame on";
  EXPECT_EQ(text("Min"), "Min: 80") << "frames before the eleventh are not counted";
  // Searching backwards from position 0 tests for a prefix; the number after the label is left
  // unchecked.
  EXPECT_EQ(text("Avg").rfind("Avarage: ", 0), 0u);
  world->time().timeScale = 0.25f;  // a slowed game still draws 50 frames a second
  // Scaled time would make this frame 0.005 s long and show 200, so the counter has to use
  // unscaled time.
  world->Step(0.02f);
  EXPECT_EQ(text("Now"), "50");
  EXPECT_EQ(FPSCounter::FloatText(60.0f), "60");
  EXPECT_EQ(FPSCounter::FloatText(62.5f), "62.5");
}

TEST_F(PresentationTest, AResetLeavesNoConfettiInTheSky) {
  Load(R"({"objects": [
  {"name": "Camera", "components": [{"type": "CameraController", "leftConfettiFX": "Left", "rightConfettiFX": "Right"}],
   "children": [{"name": "Left", "components": [{"type": "ParticleSystem", "duration": 1, "startLifetime": 5,
                                                  "bursts": [{"time": 0, "count": 30}]}]},
                {"name": "Right", "components": [{"type": "ParticleSystem", "duration": 1, "startLifetime": 5,
                                                   "bursts": [{"time": 0, "count": 30}]}]}]}]})");
  CameraController::Instance->PlayConfettiFXs();
  // Past the third burst at 0.5 s, so both sides have fired. Particles live 5 s, so merely
  // stopping the effects would leave them in view; the reset has to remove them.
  Run(0.6f);
  auto* left = world->Find("Camera/Left")->GetComponent<eng::ParticleSystem>();
  auto* right = world->Find("Camera/Right")->GetComponent<eng::ParticleSystem>();
  ASSERT_GT(left->particleCount() + right->particleCount(), 0) << "the win's confetti is up";
  CameraController::Instance->ResetCamera();
  EXPECT_EQ(left->particleCount(), 0);
  EXPECT_EQ(right->particleCount(), 0);
  Run(1);
  EXPECT_EQ(left->particleCount() + right->particleCount(), 0) << "and none comes back";
}

// A warning on the track shows as the runner comes near and is gone by the time the runner is
// on it: it would lie across the runner's legs, then over the crowd behind.
TEST_F(PresentationTest, ATrackWarningShowsNearTheRunnerAndGoesBeforeItIsReached) {
  PlayerMovementController::Instance = nullptr;
  GameManager::SetGamePhase(GameManager::GamePhase::Start);  // the runner stays where it is put
  Load(R"({"objects": [
    {"name": "Player", "components": [{"type": "Rigidbody"}, {"type": "PlayerMovementController", "rb": "."}]},
    {"name": "Warning", "position": [0, 0.35, 50], "components": [
      {"type": "Text3D", "text": "MORE ENEMIES", "color": "#c62828", "outlineColor": "#10204080"},
      {"type": "ShownNearRunner", "within": 20}]}]})");
  ASSERT_NE(PlayerMovementController::Instance, nullptr);
  eng::GameObject* runner = world->Find("Player");
  const auto* text = world->Find("Warning")->GetComponent<eng::Text3D>();
  // The runner approaches, reaches and passes the warning. The values fit a fade-in that starts at
  // the `within` distance of 20 and is half done 2 units later, and a fade-out over the last 3
  // units.
  const struct {
    float ahead, alpha;  // the runner this far before the warning; the text's strength
  } cases[] = {{30, 0}, {20, 0}, {18, 0.5f}, {10, 1}, {3, 1}, {1.5f, 0.5f}, {0, 0}, {-6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ahead);
    runner->transform().SetPosition({0, 0, 50 - c.ahead});
    world->Step(1.0f / 60);
    EXPECT_NEAR(text->color.a, c.alpha, 1e-3f);
    // The outline keeps its own strength of 0x80, about 0.5, and the fade multiplies it: 18 units
    // ahead gives 0.5 * 0.5, about 0.25.
    EXPECT_NEAR(text->outlineColor.a, c.alpha * 0x80 / 255.0f, 1e-3f);
  }
  // The controller belongs to this test's world, which goes away with the fixture, so the static
  // pointer is cleared for the tests that follow.
  PlayerMovementController::Instance = nullptr;
}
