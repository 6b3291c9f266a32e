/*
 * Drives code-made tweens through whole world steps and compares positions, callbacks, handles and
 * counters with values worked out by hand. A test starts a tween on the fixture's object, runs the
 * world for an exact number of steps and looks at the result; most use linear easing so that the
 * expected value is a simple fraction of the way. Kills, destroyed targets, time scale, loops and
 * callbacks that start or kill other tweens are covered too. The later tests look into the tween
 * system itself, at its list and its pool of records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSettings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIText.h"
#include "engine/visual/Text3D.h"

using namespace eng;

namespace {

// Steps that binary floats hold exactly, so frame sums land on the tween's end exactly.
constexpr float kStep = 1.0f / 16;

// Every test gets its own world, made current before anything starts, because calls such as
// DoFloat and ActiveTweenCount are given no world. The log is emptied as well, since some tests
// count its lines.
struct TweenTest : ::testing::Test {
  World world;
  GameObject* object = nullptr;
  void SetUp() override {
    world.MakeCurrent();
    SetLogEcho(false);
    ClearLog();
    object = world.CreateObject("Target");
  }
  Transform& target() { return object->transform(); }
  void Run(float seconds) {
    // The small tolerance keeps a rounded sum from adding a step. Run(0.5f) takes 8 steps and
    // Run(0.5f - kStep) takes 7, which lets a test look at the last step before an end.
    for (float t = 0; t < seconds - 1e-6f; t += kStep) world.Step(kStep);
  }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TweenTest, MovesReachTheirGoalAndCallBackOnce) {
  target().SetPosition({1, 2, 3});
  int done = 0;
  DoMoveZ(target(), 11, 1).SetEase(Easing::Linear).OnComplete([&] { ++done; });
  Run(0.5f);
  // Linear from 3 to 11, half way: 3 + 8 / 2 = 7.
  ExpectNear(target().position(), {1, 2, 7});  // only Z moves
  EXPECT_EQ(done, 0);
  Run(0.5f);
  ExpectNear(target().position(), {1, 2, 11});
  EXPECT_EQ(done, 1);
  Run(1);
  EXPECT_EQ(done, 1);
  // A finished tween leaves the count by itself; no kill is needed.
  EXPECT_EQ(ActiveTweenCount(), 0);
}

TEST_F(TweenTest, TheDefaultEasingIsOutQuad) {
  DoLocalMoveX(target(), 10, 1);
  Run(0.5f);
  EXPECT_NEAR(target().localPosition().x, 10 * Ease(Easing::OutQuad, 0.5f), 1e-4f);
  // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75, so 7.5 of 10. The line above compares with the
  // engine's own curve; this one pins the number, so a change to the curve itself shows too.
  EXPECT_NEAR(target().localPosition().x, 7.5f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
  struct Case {
    bool complete;
    float x;
    int callbacks;
  };
  // Both cases stop a linear move to 10 after a quarter of its second. A plain kill leaves x at
  // 2.5 and skips the callback; a completing kill puts x at 10 and runs it once.
  for (const Case c : {Case{false, 2.5f, 0}, Case{true, 10, 1}}) {
    SCOPED_TRACE(c.complete);
    target().SetPosition({0, 0, 0});
    int done = 0;
    TweenHandle h = DoMoveX(target(), 10, 1).SetEase(Easing::Linear).OnComplete([&] { ++done; });
    Run(0.25f);
    h.Kill(c.complete);
    EXPECT_FALSE(h.IsActive());
    EXPECT_NEAR(target().position().x, c.x, 1e-4f);
    EXPECT_EQ(done, c.callbacks);
    Run(1);
    EXPECT_NEAR(target().position().x, c.x, 1e-4f) << "a killed tween moves nothing more";
    EXPECT_EQ(done, c.callbacks);
    h.Kill(true);  // a stale handle does nothing
    EXPECT_EQ(done, c.callbacks);
  }
}

TEST_F(TweenTest, KillTweensOfAmongManyTargetsEndsEachOnesOwn) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 300; ++i) {
    objects.push_back(world.CreateObject("O" + std::to_string(i)));
    DoMoveX(objects.back()->transform(), 5, 1);
    // Every third object gets a second tween, which makes 300 + 100 = 400 in all, 200 of them on
    // the odd objects and 200 on the even ones.
    if (i % 3 == 0) DoScale(objects.back()->transform(), 2.0f, 1);
  }
  int left = ActiveTweenCount();
  // Ending the odd objects first leaves running tweens of other targets on both sides of the
  // removed ones. The second call must find nothing, and the total must fall by exactly the number
  // just ended.
  for (int i = 1; i < 300; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(KillTweensOf(objects[size_t(i)]->transform()), i % 3 == 0 ? 2 : 1);
    EXPECT_EQ(KillTweensOf(objects[size_t(i)]->transform()), 0);
    left -= i % 3 == 0 ? 2 : 1;
    EXPECT_EQ(ActiveTweenCount(), left);
  }
  for (int i = 0; i < 300; i += 2) EXPECT_EQ(KillTweensOf(objects[size_t(i)]->transform()), i % 3 == 0 ? 2 : 1);
  EXPECT_EQ(ActiveTweenCount(), 0);
}

TEST_F(TweenTest, KillTweensOfCompletesInTheOrderMadeAndLeavesTweensStartedMeanwhile) {
  GameObject* other = world.CreateObject("Other");
  std::string order;
  // The tweens are made in the order a, x, z, c. Once z is moved to the target, the kill takes a,
  // z and c and leaves x with the other object.
  DoMoveX(target(), 1, 1).OnComplete([&] { order += "a"; });
  DoMoveX(other->transform(), 1, 1).OnComplete([&] { order += "x"; });
  TweenHandle z = DoMoveZ(other->transform(), 1, 1).OnComplete([&] { order += "z"; });
  DoScale(target(), 2.0f, 1).OnComplete([&] {
    order += "c";
    DoMoveY(target(), 3, 1);  // started by a callback of the kill: not part of it
  });
  z.SetTarget(&target());  // grouped under the target after a younger tween: it keeps its age
  // Three, not four: the Y move that c's callback starts is not counted and not ended, so the next
  // call still finds it.
  EXPECT_EQ(KillTweensOf(target(), true), 3);
  EXPECT_EQ(order, "azc");
  EXPECT_EQ(KillTweensOf(target()), 1) << "the tween the callback started";
  EXPECT_EQ(KillTweensOf(other->transform(), true), 1);
  EXPECT_EQ(order, "azcx");
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    GameObject* other = world.CreateObject("Other");
    target().SetPosition({0, 0, 0});
    int done = 0, otherDone = 0;
    DoMoveX(target(), 10, 1).SetEase(Easing::Linear).OnComplete([&] { ++done; });
    DoScale(target(), 3.0f, 1).SetEase(Easing::Linear).OnComplete([&] { ++done; });
    TweenHandle keep = DoMoveX(other->transform(), 4, 1).OnComplete([&] { ++otherDone; });
    Run(0.5f);
    // At half time the linear tweens stand at x = 5 and scale 1 + 2 / 2 = 2. Without completion
    // they stay there; with it they jump to 10 and 3 and each runs its callback.
    EXPECT_EQ(KillTweensOf(target(), complete), 2);
    EXPECT_EQ(done, complete ? 2 : 0);
    EXPECT_NEAR(target().position().x, complete ? 10 : 5, 1e-4f);
    EXPECT_NEAR(target().localScale().x, complete ? 3 : 2, 1e-4f);
    EXPECT_TRUE(keep.IsActive());
    Run(0.5f);
    // The other object's tween has now had its full second in two halves, untouched by the kill
    // between them.
    EXPECT_EQ(otherDone, 1);
    // The first pass leaves the scale at 2, so it is put back for the next one, whose expected
    // values start from 1.
    target().SetLocalScale({1, 1, 1});
  }
}

// A burst within one frame (a script's thousand clicks on one button: each kills the card's
// tween and starts another) walks only what is running, not every tween ended since the last
// frame: the cost of the burst grows with its length, not with its square.
TEST_F(TweenTest, KillsAndNewTweensWithinOneFrameKeepTheListShort) {
  TweenSystem& tweens = world.Get<TweenSystem>();
  DoMoveX(world.CreateObject("Other")->transform(), 4, 1);
  // No step runs inside this loop, so whatever the system tidies up only at a frame would pile up
  // to a thousand entries here.
  for (int i = 0; i < 1000; ++i) {
    KillTweensOf(target(), false);
    DoScale(target(), 2.0f, 0.3f);
  }
  // The two are the other object's move and the last scale. The bound on the list below leaves
  // room for one entry more than those.
  EXPECT_EQ(tweens.activeCount(), 2);
  EXPECT_LE(tweens.listed(), 3u);
  Run(0.5f);
  EXPECT_NEAR(target().localScale().x, 2, 1e-4f) << "the last one ran";
}

TEST_F(TweenTest, ACompletionCanStartTheNextLegFromWhereTheFirstEnded) {
  // The smasher's bounce: each leg starts from the previous leg's end.
  target().SetPosition({0, 5, 0});
  std::vector<float> legEnds;
  // Each callback reads the position before it starts the next leg, so the list holds where each
  // leg really ended. The nested lambdas capture by reference, so the list has to outlive the
  // whole chain.
  DoMoveY(target(), 0, 0.5f).SetEase(Easing::InSine).OnComplete([&] {
    legEnds.push_back(target().position().y);
    DoMoveY(target(), 1, 0.25f).OnComplete([&] {
      legEnds.push_back(target().position().y);
      DoMoveY(target(), 0, 0.25f).OnComplete([&] { legEnds.push_back(target().position().y); });
    });
  });
  // The legs take 0.5 + 0.25 + 0.25 = 1 s. The spare quarter second keeps the test independent of
  // whether a new leg begins in the frame that ended the last one.
  Run(1.25f);
  ASSERT_EQ(legEnds.size(), 3u);
  EXPECT_FLOAT_EQ(legEnds[0], 0);
  EXPECT_FLOAT_EQ(legEnds[1], 1);
  EXPECT_FLOAT_EQ(legEnds[2], 0);
}

TEST_F(TweenTest, SpeedBasedDurationsComeFromTheDistance) {
  struct Case {
    const char* what;
    // A function and not a ready handle, so that the tween is made only after the loop below has
    // put the target back to its starting pose.
    std::function<TweenHandle()> start;
    float expectedSeconds;
  };
  // With a speed-based tween the number after the goal is units or degrees per second, and the
  // time is distance divided by speed. For the scale, the change (2, 2, 2) has length 2*sqrt3,
  // which at sqrt3 per second takes 2 s.
  const Case cases[] = {
      {"move 2 units at 4/s", [&] { return DoLocalMove(target(), {2, 0, 0}, 4); }, 0.5f},
      {"rotate 90 deg at 180/s",
       [&] { return DoLocalRotate(target(), Vec3{0, 90, 0}, 180, RotateMode::Fast); }, 0.5f},
      {"spin 720 deg at 720/s",
       [&] { return DoLocalRotate(target(), Vec3{720, 0, 0}, 720, RotateMode::FastBeyond360); }, 1},
      {"scale 1 to 3 (distance 2*sqrt3) at sqrt3/s", [&] { return DoScale(target(), 3.0f, std::sqrt(3.0f)); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target().SetLocalPosition({0, 0, 0});
    target().SetLocalRotation(Quat::Identity());
    target().SetLocalScale({1, 1, 1});
    bool done = false;
    c.start().SetSpeedBased().SetEase(Easing::Linear).OnComplete([&] { done = true; });
    // One step short of the expected time the tween must still run, and the next step must end it.
    // This pins the duration to a single step: for 0.5 s, not done after 7 steps and done after 8.
    Run(c.expectedSeconds - kStep);
    EXPECT_FALSE(done);
    Run(kStep);
    EXPECT_TRUE(done);
  }
}

TEST_F(TweenTest, ASpeedThatIsNotPositiveEndsTheTweenWithOneErrorLine) {
  bool done = false;
  // Distance divided by a speed of 0 gives no usable time. The tween still ends properly on the
  // next step, at its goal and with its callback, so a chain waiting for it goes on.
  DoLocalMove(target(), {1, 0, 0}, 0).SetSpeedBased().OnComplete([&] { done = true; });
  world.Step(kStep);
  EXPECT_TRUE(done);
  ExpectNear(target().localPosition(), {1, 0, 0});
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(TweenTest, BlendableMovesOnOneTargetAddUp) {
  target().SetPosition({0, 0, 0});
  DoBlendableMoveBy(target(), {0, 100, 0}, 1).SetEase(Easing::Linear);
  DoBlendableMoveBy(target(), {10, 0, 0}, 0.5f).SetEase(Easing::Linear);
  DoBlendableMoveBy(target(), {0, 20, 0}, 1).SetEase(Easing::Linear).SetDelay(0.5f);
  Run(0.5f);
  // After half a second the first has added 50 of its 100, the second all of its 10, and the third
  // is still in its delay.
  ExpectNear(target().position(), {10, 50, 0});
  // Something else moving the target meanwhile is kept: blendables only add their share.
  target().SetPosition(target().position() + Vec3{0, 0, 7});
  Run(1);
  // The first adds its last 50 and the third its whole 20, ending exactly at 1.5 s: 50 + 50 + 20 =
  // 120. A tween that wrote absolute positions would have lost the 7 on z.
  ExpectNear(target().position(), {10, 120, 7});
}

TEST_F(TweenTest, ADestroyedTargetIsLeftAloneAndItsCallbackNeverRuns) {
  int done = 0;
  DoMoveX(target(), 10, 0.5f).OnComplete([&] { ++done; });
  DoScale(target(), 2.0f, 0.5f).OnComplete([&] { ++done; });
  Run(0.25f);
  world.Destroy(object);
  world.Step(kStep);  // destroyed at the end of this frame
  // The slot is reused by a new object; the old tweens must not find it.
  GameObject* fresh = world.CreateObject("Fresh");
  Run(1);
  EXPECT_EQ(done, 0);
  ExpectNear(fresh->transform().position(), {0, 0, 0});
  EXPECT_EQ(ActiveTweenCount(), 0);
  // Asked to complete, so a tween wrongly matched to the new object would show here as a count.
  EXPECT_EQ(KillTweensOf(fresh->transform(), true), 0);
}

TEST_F(TweenTest, AnInactiveTargetKeepsTweening) {
  bool done = false;
  DoLocalMoveX(target(), 2, 0.5f).OnComplete([&] { done = true; });
  // Switching the object off stops neither the motion nor the callback; only an explicit kill or
  // the end of the object does that in these tests.
  object->SetActive(false);
  Run(0.5f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(target().localPosition().x, 2);
}

TEST_F(TweenTest, TweensFollowTheTimeScaleUnlessOnRealTime) {
  // At scale 0 no game time passes: the first tween holds at its start but stays active, while the
  // one on unscaled time finishes.
  world.time().timeScale = 0;
  TweenHandle scaled = DoLocalMoveX(target(), 1, 0.25f);
  GameObject* other = world.CreateObject("Other");
  DoLocalMoveX(other->transform(), 1, 0.25f).SetUnscaledTime();
  Run(0.5f);
  EXPECT_EQ(target().localPosition().x, 0);
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_FLOAT_EQ(other->transform().localPosition().x, 1);
  world.time().timeScale = 0.5f;
  // Seven steps at half speed give 7 / 32 = 0.21875 s of game time, just under the 0.25 s needed;
  // the eighth reaches it.
  Run(0.5f - kStep);
  EXPECT_TRUE(scaled.IsActive()) << "0.25 s of game time take 0.5 s at half speed";
  Run(kStep);
  EXPECT_FALSE(scaled.IsActive());
}

TEST_F(TweenTest, AFloatTimerCompletesAfterItsGameTime) {
  // The shooting timer: a 0-to-0 float over 0.1 s.
  bool done = false;
  std::vector<float> seen;
  // There is no target here: the setter receives each value. Half way from 0 to 2 it gets 1, and
  // the last value it gets is the goal itself.
  DoFloat(0, 2, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Easing::Linear).OnComplete([&] {
    done = true;
  });
  Run(0.25f);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back(), 1);
  EXPECT_FALSE(done);
  Run(0.25f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(seen.back(), 2);
}

TEST_F(TweenTest, DelayedTweensReadTheirStartWhenTheDelayEnds) {
  target().SetPosition({0, 0, 0});
  TweenHandle h = DoMoveX(target(), 10, 0.5f).SetEase(Easing::Linear).SetDelay(0.25f);
  Run(0.125f);
  // Half of the delay has passed; progress counts the tween's own run, so it is still 0.
  EXPECT_EQ(h.progress(), 0);
  target().SetPosition({6, 0, 0});
  Run(0.125f);
  EXPECT_EQ(target().position().x, 6) << "nothing moves during the delay";
  Run(0.25f);
  // The start was read as 6 when the delay ended, so half way is 6 + 4 / 2 = 8. A start read when
  // the tween was made would give 5.
  EXPECT_NEAR(target().position().x, 8, 1e-4f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  TweenHandle h = DoLocalMoveX(target(), 1, 0.5f).SetEase(Easing::Linear);
  Run(0.25f);
  h.Pause();
  Run(1);
  EXPECT_TRUE(h.IsActive());
  // A paused tween is active but not playing, and the second spent paused is not counted: after
  // Play it needs only the 0.25 s that were left.
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_NEAR(target().localPosition().x, 0.5f, 1e-4f);
  h.Play();
  Run(0.25f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FLOAT_EQ(target().localPosition().x, 1);
}

TEST_F(TweenTest, RotationsGoTheShortWayOrThroughTheWholeAngle) {
  // Short way to z 358.036 is 1.964 degrees towards negative z.
  DoLocalRotate(target(), Vec3{0, 0, 358.036f}, 1, RotateMode::Fast).SetEase(Easing::Linear);
  Run(0.5f);
  // Half of the short way is 1.964 / 2 = 0.982 degrees below zero. The long way would be near 179
  // degrees here.
  EXPECT_LT(Angle(target().localRotation(), Quat::Euler(0, 0, -0.982f)), 0.01f);
  Run(0.5f);
  EXPECT_LT(Angle(target().localRotation(), Quat::Euler(0, 0, 358.036f)), 0.01f);

  // The smasher's roll: -1800 degrees is five turns; a quarter of a turn in 1/20 of the time.
  GameObject* wheel = world.CreateObject("Wheel");
  std::vector<float> angles;
  DoLocalRotate(wheel->transform(), Vec3{-1800, 0, 0}, 1, RotateMode::FastBeyond360)
      .SetEase(Easing::Linear);
  float turned = 0;
  Quat last = wheel->transform().localRotation();
  // The turn is summed step by step because the final rotation alone can't tell five turns from
  // none. Each step covers 1800 / 16 = 112.5 degrees; a step over 180 would be measured the short
  // way round and the sum would come out too small.
  for (int i = 0; i < 16; ++i) {
    world.Step(kStep);
    turned += Angle(last, wheel->transform().localRotation());
    last = wheel->transform().localRotation();
  }
  EXPECT_NEAR(turned, 1800, 1.0f);
  EXPECT_LT(Angle(wheel->transform().localRotation(), Quat::Identity()), 0.05f);
}

TEST_F(TweenTest, WorldRotationToAQuaternion) {
  GameObject* parent = world.CreateObject("Parent");
  parent->transform().SetRotation(Quat::Euler(0, 90, 0));
  target().SetParent(&parent->transform(), true);
  const Quat goal = Quat::Euler(30, 45, 0);
  // The goal is in world space while the parent is turned by 90 degrees, so a goal written as the
  // local rotation would miss it.
  DoRotate(target(), goal, 0.5f);
  Run(0.5f);
  EXPECT_LT(Angle(target().rotation(), goal), 0.01f);
}

TEST_F(TweenTest, ScaleFromSetsAtOnceAndGrowsBack) {
  target().SetLocalScale({1, 2, 1});
  DoScaleFrom(target(), {0.25f, 0.25f, 0.25f}, 0.5f);
  // The small scale is there before any step, so no frame shows the full size first. The goal is
  // the scale the target had when the call was made.
  ExpectNear(target().localScale(), {0.25f, 0.25f, 0.25f});
  Run(0.5f);
  ExpectNear(target().localScale(), {1, 2, 1});
}

TEST_F(TweenTest, AJumpArcsThroughItsHeightAndLandsOnTheGoal) {
  target().SetPosition({0, 0, 0});
  bool landed = false;
  DoJump(target(), {4, 0, 8}, 5, 1, 1).SetEase(Easing::Linear).OnComplete([&] { landed = true; });
  Run(0.5f);
  // Half way along the ground line is (2, 0, 4), and the top of the single jump adds the height of
  // 5.
  ExpectNear(target().position(), {2, 5, 4});
  Run(0.5f);
  EXPECT_TRUE(landed);
  ExpectNear(target().position(), {4, 0, 8});

  // Two jumps: back on the ground line half way.
  target().SetPosition({0, 0, 0});
  DoJump(target(), {0, 2, 0}, 1, 2, 1).SetEase(Easing::Linear);
  Run(0.25f);
  // The line itself climbs from 0 to 2, so at a quarter of the time it is at 0.5, and the first of
  // the two jumps is at its top, 1 above it.
  EXPECT_NEAR(target().position().y, 0.5f + 1, 1e-4f);
  Run(0.25f);
  EXPECT_NEAR(target().position().y, 1, 1e-4f);
}

TEST_F(TweenTest, ARigidbodyTweenMovesOnlyTheBodysX) {
  auto* body = object->AddComponent<Rigidbody>();
  body->SetPosition({3, 1, 20});
  DoRigidbodyMoveX(*body, 0, 0.5f);
  Run(0.25f);
  body->SetPosition(body->position() + Vec3{0, 0, 1});  // the run goes on meanwhile
  Run(0.25f);
  // x went from 3 to 0, while y and the unit added to z in mid-tween are kept: only x is written.
  ExpectNear(body->position(), {0, 1, 21});
  EXPECT_EQ(KillTweensOf(*body), 0);
}

TEST_F(TweenTest, TextFadesAndRevealsWithScrambledNumerals) {
  auto* label = object->AddComponent<UIText>();
  label->SetText("<b>$0</b>");
  DoFade(*label, 0, 1).SetEase(Easing::Linear);
  DoText(*label, "<color=#ff0>$1250</color>", 1, ScrambleMode::Numerals).SetEase(Easing::Linear);
  Run(0.5f);
  EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
  const std::string& mid = label->GetText();
  // 5 visible characters, half revealed (round(2.5) = 3): "$12" then two digits.
  ASSERT_EQ(mid.size(), std::string("<color=#ff0>$1250</color>").size()) << mid;
  // The opening tag has 12 characters and counts as no visible ones, so the revealed "$12" ends at
  // index 15. The two places after it hold changing digits, hence the check for any digit.
  EXPECT_EQ(mid.substr(0, 15), "<color=#ff0>$12");
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(mid[15])));
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(mid[16])));
  EXPECT_EQ(mid.substr(17), "</color>");
  Run(0.5f);
  EXPECT_EQ(label->GetText(), "<color=#ff0>$1250</color>");
  EXPECT_EQ(label->color.a, 0);
  EXPECT_EQ(KillTweensOf(label), 0);
}

TEST_F(TweenTest, TextWithoutScrambleKeepsTheOldTailUntilItShrinksAway) {
  auto* label = object->AddComponent<Text3D>();
  label->SetText("abcd");
  TweenHandle h = DoText(*label, "WXYZ", 1).SetEase(Easing::Linear);
  Run(0.5f);
  // Half of four characters are new, and the rest still show the old text.
  EXPECT_EQ(label->GetText(), "WXcd");
  EXPECT_EQ(KillTweensOf(label, true), 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(label->GetText(), "WXYZ");
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  target().SetLocalPosition({0, 0, 0});
  bool done = false;
  DoLocalMoveX(target(), 1, 0.5f).SetEase(Easing::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
    done = true;
  });
  Run(0.75f);
  // Each leg takes 0.5 s and there are three: 0 to 1, back to 0, and to 1 again. At 0.75 s the
  // second leg is half way; an odd number of legs ends on the goal.
  EXPECT_NEAR(target().localPosition().x, 0.5f, 1e-4f);  // on the way back
  Run(0.75f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(target().localPosition().x, 1);

  GameObject* other = world.CreateObject("Endless");
  TweenHandle endless = DoLocalMoveX(other->transform(), 1, 0.5f).SetEase(Easing::Linear).SetLoops(-1);
  Run(10.25f);
  EXPECT_TRUE(endless.IsActive());
  // 10.25 s are 20 whole loops and half of another. The tolerance is wider than elsewhere in these
  // loop checks.
  EXPECT_NEAR(other->transform().localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, TweensMadeByCallbacksAndKillsDuringATickAreSafe) {
  // A completion that kills another tween of the same frame, and one that starts many more:
  // the pool grows while the tick walks it.
  GameObject* other = world.CreateObject("Other");
  TweenHandle victim = DoLocalMoveX(other->transform(), 5, 1);
  int started = 0;
  // The timer lasts one step, so its callback runs inside the world.Step below, while the tweens
  // are being advanced.
  DoFloat(0, 1, kStep, [](float) {}).OnComplete([&] {
    victim.Kill(true);
    for (int i = 0; i < 500; ++i) {
      DoLocalMoveY(target(), float(i), 0.5f);
      ++started;
    }
  });
  world.Step(kStep);
  EXPECT_FLOAT_EQ(other->transform().localPosition().x, 5);
  // The timer and the killed tween are both gone and the 500 new ones are all still there, though
  // they share one target and one axis.
  EXPECT_EQ(ActiveTweenCount(), 500);
  Run(0.5f);
  EXPECT_EQ(ActiveTweenCount(), 0);
  EXPECT_EQ(started, 500);
}

TEST_F(TweenTest, ARecordPoolMadeUpFrontServesTheTweensThatFitAndGrowsPastThem) {
  auto& system = world.Get<TweenSystem>();
  system.Reserve(8);
  EXPECT_EQ(system.poolSize(), 8u);
  std::vector<GameObject*> movers;
  for (int i = 0; i < 8; ++i) {
    movers.push_back(world.CreateObject("m"));
    DoMoveX(movers.back()->transform(), float(i + 1), 1).SetEase(Easing::Linear);
  }
  EXPECT_EQ(system.poolSize(), 8u);
  Run(0.5f);
  // The last mover goes to 8, so half way is 4.
  EXPECT_NEAR(movers[7]->transform().position().x, 4, 1e-4f) << "reserved records tween like fresh ones";
  DoMoveX(target(), 1, 1);
  // Eight records are in use, so the ninth tween adds one. All nine run at once, which is what the
  // peak records.
  EXPECT_EQ(system.poolSize(), 9u);
  EXPECT_EQ(system.peakActive(), 9u);
  Run(1);
  // By now all the tweens have ended, but asking for fewer records than the pool holds changes
  // nothing.
  system.Reserve(4);
  EXPECT_EQ(system.poolSize(), 9u) << "never shrinks";
}

TEST_F(TweenTest, TweenSettingsReserveTheirCapacityAndRefuseAbsurdOnes) {
  struct Case {
    int32_t capacity;
    size_t pool;
    bool error;
  };
  // A capacity of 0 is allowed and reserves nothing; a negative or huge one also reserves nothing
  // but writes one error line.
  for (const Case& c : {Case{300, 300, false}, Case{0, 0, false}, Case{-1, 0, true}, Case{2000000000, 0, true}}) {
    // A fresh world for each case, so the pool starts empty and its size comes from this component
    // alone.
    World w;
    ClearLog();
    GameObject* o = w.CreateObject("Settings");
    // On an active object the component would be created before its capacity is set below.
    o->SetActive(false);
    o->AddComponent<TweenSettings>()->capacity = c.capacity;
    o->SetActive(true);  // created now, with its field set, as a load does
    EXPECT_EQ(w.Get<TweenSystem>().poolSize(), c.pool) << c.capacity;
    // The line count is tested first, so the first line is read only when there is one. A result
    // of 0 from find means that the line starts with this text.
    EXPECT_EQ(LogLines().size() == 1 && LogLines()[0].find("error: Settings: TweenSettings capacity") == 0, c.error)
        << c.capacity;
  }
}
