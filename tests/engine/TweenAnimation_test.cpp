/*
 * Plays tweens that are described in scene text: each test loads a small scene, finds the animated
 * object by path and steps the world at a fixed rate. Both tests check the log beside the motion,
 * so SetUp empties it before each one.
 */
#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"

using namespace eng;

namespace {

constexpr float kStep = 1.0f / 16;

struct TweenAnimationTest : ::testing::Test {
  World world;
  void SetUp() override {
    world.MakeCurrent();
    ClearLog();
    SetLogEcho(false);
  }
  void Run(float seconds) {
    // The tolerance keeps rounding in the sum from adding a step: Run(0.5f) is 8 steps.
    for (float t = 0; t < seconds - 1e-6f; t += kStep) world.Step(kStep);
  }
};

}  // namespace

TEST_F(TweenAnimationTest, ContentMadeAnimationWaitsForPlayAndRunsOnce) {
  // An obstacle button's door: it slides up its own height when the button asks.
  ASSERT_GT(LoadSceneText(world, R"({"name": "Obstacle", "children": [
      {"name": "Door", "position": [0, 1, 5]},
      {"name": "Button", "components": [{"type": "TweenAnimation", "kind": "Move",
        "target": "../Door", "to": [0, 3, 0], "relative": true, "duration": 0.5,
        "ease": "Linear", "delay": 0.25}]}]})",
                          "scene.json"),
            0);
  EXPECT_TRUE(LogLines().empty()) << LogLines().front();
  GameObject* door = world.Find("Obstacle/Door");
  auto* anim = world.Find("Obstacle/Button")->GetComponent<TweenAnimation>();
  ASSERT_TRUE(door && anim);
  Run(1);
  EXPECT_FLOAT_EQ(door->transform().position().y, 1) << "no autoplay: it waits";

  anim->Play();
  Run(0.5f);
  // 0.25 s go to the delay and 0.25 s are half of the duration: 1 + 3 / 2 = 2.5.
  EXPECT_NEAR(door->transform().position().y, 2.5f, 1e-4f);
  anim->Play();  // already running: no restart
  Run(0.25f);
  EXPECT_FLOAT_EQ(door->transform().position().y, 4);
  EXPECT_TRUE(anim->hasFinished());
  anim->Play();  // finished: stays
  Run(1);
  EXPECT_FLOAT_EQ(door->transform().position().y, 4);

  anim->Restart();
  // Restart puts the door back at its start at once, before any step; the delay then runs again.
  EXPECT_FLOAT_EQ(door->transform().position().y, 1);
  Run(0.75f);
  EXPECT_FLOAT_EQ(door->transform().position().y, 4);
}

TEST_F(TweenAnimationTest, AutoplayLoopsAndABadEaseNameIsReported) {
  ASSERT_GT(LoadSceneText(world, R"({"name": "Fan", "components": [{"type": "TweenAnimation",
        "kind": "LocalRotate", "to": [0, 360, 0], "rotateMode": "FastBeyond360", "duration": 1,
        "ease": "Wobbly", "loops": -1, "autoplay": true}]})",
                          "scene.json"),
            0);
  EXPECT_EQ(LogLines().size(), 1u) << "the unknown easing name";
  auto* anim = world.Find("Fan")->GetComponent<TweenAnimation>();
  // An unknown name falls back to the default easing, and the tween still plays.
  EXPECT_EQ(anim->ease, kDefaultEasing);
  Run(5);
  // Five one-second turns have passed; loops of -1 has no end, so Kill has to stop it.
  EXPECT_TRUE(anim->IsPlaying());
  anim->Kill();
  EXPECT_FALSE(anim->IsPlaying());
}
