/*
 * Steps a world at 60 frames a second and checks how a spring component moves a transform's scale,
 * position or rotation after a nudge, and how a timer component feeds it nudges. The first fixture
 * owns the world; its tests add a spring, nudge it, step, then read the transform back. The second
 * fixture builds on it with a spring that never slows or returns, so its velocity counts the
 * nudges received. The final test loads the same pair of components from scene text instead of
 * building them in code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/AutoNudger.h"
#include "engine/fx/Spring.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60;

struct SpringTest : ::testing::Test {
  World world;
  void Run(float seconds) {
    // Rounding to the nearest frame keeps float error in the division from dropping one: 0.1 s
    // gives 6 steps, and 1.01 s (60.6 frames) gives 61.
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world.Step(kDt);
  }
  Spring* MakeSpring(SpringProperty property) {
    auto* s = world.CreateObject("Body")->AddComponent<Spring>();
    s->property = property;
    return s;
  }
};

// For rotation this returns only x, y and z of the quaternion, so the jolt test measures rotation
// by a dot product instead.
Vec3 Read(const Transform& t, SpringProperty p) {
  switch (p) {
    case SpringProperty::LocalScale: return t.localScale();
    case SpringProperty::LocalPosition: return t.localPosition();
    case SpringProperty::LocalRotation: {
      Quat q = t.localRotation();
      return {q.x, q.y, q.z};
    }
  }
  return {};
}

TEST_F(SpringTest, NudgeJoltsThePropertyAndItSettlesBackExactly) {
  struct Case {
    SpringProperty property;
    Vec3 nudge;
  } cases[] = {
      {SpringProperty::LocalScale, {3, 3, 3}},
      {SpringProperty::LocalPosition, {0, 4, 0}},
      {SpringProperty::LocalRotation, {0, 0, 600}},  // degrees per second
  };
  for (const Case& c : cases) {
    Spring* s = MakeSpring(c.property);
    Transform& t = s->transform();
    // The rest values differ from the defaults, so a spring that settled to unit scale or to zero
    // would fail here.
    t.SetLocalScale({1, 2, 1});
    t.SetLocalPosition({0, 1, 5});
    t.SetLocalEulerAngles({0, 30, 0});
    const Vec3 rest = Read(t, c.property);
    const Quat restRotation = t.localRotation();

    s->Nudge(c.nudge);
    float largest = 0, smallestDot = 1;
    for (int i = 0; i < 30; ++i) {
      world.Step(kDt);
      largest = std::max(largest, Length(Read(t, c.property) - rest));
      // A quaternion and its negation are the same rotation, hence the absolute value. The dot is
      // the cosine of half the angle between them, so falling below 0.999 means a turn of more
      // than about 5 degrees.
      smallestDot = std::min(smallestDot, std::fabs(Dot(t.localRotation(), restRotation)));
    }
    if (c.property == SpringProperty::LocalRotation) EXPECT_LT(smallestDot, 0.999f);
    else EXPECT_GT(largest, 0.05f) << "a visible jolt";

    Run(3);
    EXPECT_FALSE(s->isMoving()) << int(c.property);
    // The comparison is exact, so the spring has to end on the stored rest value itself; coming
    // very close is not enough.
    if (c.property == SpringProperty::LocalRotation) EXPECT_EQ(t.localRotation(), restRotation);
    else EXPECT_EQ(Read(t, c.property), rest) << int(c.property);
    world.Destroy(&s->gameObject());
  }
}

TEST_F(SpringTest, AValueSetByOtherCodeBecomesTheRestValue) {
  // The smasher sets its body's scale (power, width) while the landing jolt still swings.
  Spring* s = MakeSpring(SpringProperty::LocalScale);
  s->Nudge({2, 2, 2});
  world.Step(kDt);
  s->transform().SetLocalScale({0.5f, 1.25f, 1.25f});
  Run(0.1f);
  // Six frames after the outside write the scale must still differ from it: the write moves the
  // rest value but does not end the swing.
  EXPECT_NE(s->transform().localScale(), (Vec3{0.5f, 1.25f, 1.25f})) << "still springing";
  Run(3);
  EXPECT_EQ(s->transform().localScale(), (Vec3{0.5f, 1.25f, 1.25f}));
}

TEST_F(SpringTest, AtRestTheSpringLeavesThePropertyAlone) {
  Spring* s = MakeSpring(SpringProperty::LocalPosition);
  s->transform().SetLocalPosition({1, 2, 3});
  Run(0.5f);
  // A spring that wrote its remembered rest value every frame would drag the position back to 1,
  // 2, 3.
  s->transform().SetLocalPosition({4, 5, 6});
  Run(0.5f);
  EXPECT_EQ(s->transform().localPosition(), (Vec3{4, 5, 6}));
}

TEST_F(SpringTest, RunsOnGameTime) {
  Spring* s = MakeSpring(SpringProperty::LocalScale);
  s->Nudge({1, 0, 0});
  // With time scaled to zero the 60 steps must neither move the scale nor use up the nudge, so a
  // single step afterwards is enough to show it.
  world.time().timeScale = 0;
  Run(1);
  EXPECT_EQ(s->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(s->isMoving());
  world.time().timeScale = 1;
  world.Step(kDt);
  EXPECT_GT(s->transform().localScale().x, 1);
}

TEST_F(SpringTest, AVeryStiffSpringStaysStable) {
  Spring* s = MakeSpring(SpringProperty::LocalScale);
  s->stiffness = 200000;
  s->damping = 50;
  s->Nudge({20, 20, 20});
  // Such high stiffness over a single 0.3 s frame would make a plain explicit integration step
  // diverge, so the value must stay finite and within 1 of rest.
  world.Step(0.3f);  // one long frame
  Vec3 v = s->transform().localScale();
  EXPECT_TRUE(std::isfinite(v.x));
  EXPECT_LT(std::fabs(v.x - 1), 1);
  Run(3);
  EXPECT_EQ(s->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(SpringTest, DisablingPutsThePropertyBackAtRest) {
  Spring* s = MakeSpring(SpringProperty::LocalScale);
  s->Nudge({3, 3, 3});
  Run(0.05f);
  s->gameObject().SetActive(false);
  // No step runs between deactivation and this check, so the rest value has to be restored during
  // the deactivation itself.
  EXPECT_EQ(s->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(s->isMoving());
}

TEST_F(SpringTest, ATargetDestroyedBeforeTheSpringIsNeverTouched) {
  // Children go first when a tree is destroyed; the spring on the root must not write to them.
  GameObject* root = world.CreateObject("Smasher");
  GameObject* body = world.CreateObject("Body", &root->transform());
  auto* s = root->AddComponent<Spring>();
  s->target = &body->transform();
  s->Nudge({2, 2, 2});
  world.Step(kDt);
  EXPECT_NE(body->transform().localScale(), (Vec3{1, 1, 1})) << "it springs the target";
  world.Destroy(root);
  world.Step(kDt);  // the sanitizer reports any write to the freed child

  GameObject* other = world.CreateObject("Other");
  GameObject* gone = world.CreateObject("Gone");
  auto* s2 = other->AddComponent<Spring>();
  s2->target = &gone->transform();
  s2->Nudge({1, 1, 1});
  world.Step(kDt);
  // Here only the target goes, in mid-swing, while the spring lives on. Stepping, nudging again
  // and deactivating are each a moment when it could write through the old pointer.
  world.Destroy(gone);
  world.Step(kDt);
  s2->Nudge({1, 1, 1});
  world.Step(kDt);
  other->SetActive(false);
}

struct NudgerTest : SpringTest {
  Spring* spring = nullptr;
  AutoNudger* nudger = nullptr;
  // A spring with no pull and no drag keeps every nudge as velocity: velocity = sum of nudges.
  void SetUp() override {
    GameObject* o = world.CreateObject("Smasher");
    spring = o->AddComponent<Spring>();
    spring->stiffness = 0;
    spring->damping = 0;
    nudger = world.CreateObject("Nudger", &o->transform())->AddComponent<AutoNudger>();
    nudger->spring = spring;
    nudger->interval = 0.25f;
    // One unit along x per nudge makes the velocity a plain count, and sums of small whole floats
    // are exact, so the tests can compare with equality.
    nudger->amount = {1, 0, 0};
  }
  float nudges() const { return spring->velocity().x; }
};

TEST_F(NudgerTest, NudgesOnATimerUntilItsRoutinesAreStopped) {
  nudger->StartNudging();
  EXPECT_TRUE(nudger->isNudging());
  EXPECT_EQ(nudges(), 0) << "the first nudge comes after one interval";
  // 61 frames end just past the fourth 0.25 s interval and well short of the fifth, so rounding in
  // the timer cannot change the count.
  Run(1.01f);
  EXPECT_EQ(nudges(), 4);

  nudger->StopAllRoutines();
  // The routine was stopped by the general call, not by StopNudging, and isNudging must still
  // report it.
  EXPECT_FALSE(nudger->isNudging());
  Run(1);
  EXPECT_EQ(nudges(), 4);

  nudger->StartNudging();
  nudger->StartNudging();  // restarts, never two timers
  Run(0.51f);
  // 31 frames cover two more intervals, 4 + 2 = 6; a second timer left running would have made it
  // 8.
  EXPECT_EQ(nudges(), 6);
  nudger->StopNudging();
  Run(1);
  EXPECT_EQ(nudges(), 6);
}

TEST_F(NudgerTest, AutoStartFollowsActivation) {
  nudger->autoStart = true;
  // The object was already active when autoStart was set, so it is switched off and on to go
  // through activation again.
  nudger->gameObject().SetActive(false);
  nudger->gameObject().SetActive(true);
  EXPECT_TRUE(nudger->isNudging());
  Run(0.26f);
  EXPECT_EQ(nudges(), 1);
  nudger->gameObject().SetActive(false);
  EXPECT_FALSE(nudger->isNudging());
  Run(1);
  EXPECT_EQ(nudges(), 1);
}

TEST_F(NudgerTest, FindsTheSpringOnItsOwnObjectOrReportsOnce) {
  ClearLog();
  SetLogEcho(false);
  GameObject* lone = world.CreateObject("Lone");
  auto* n = lone->AddComponent<AutoNudger>();
  n->Nudge();
  n->Nudge();
  // Echo comes back on before the ASSERT, which returns from the test on failure and would
  // otherwise leave it off for later tests.
  SetLogEcho(true);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "AutoNudger on \"Lone\": no Spring to nudge");

  auto* own = lone->AddComponent<Spring>();
  // The spring is added after two failed nudges, so the earlier failure must not stop the nudger
  // from finding it now.
  EXPECT_TRUE(lone->SendMessage("Nudge"));
  EXPECT_TRUE(own->isMoving());
}

TEST_F(SpringTest, ContentPlacesASpringAndItsNudger) {
  ClearLog();
  SetLogEcho(false);
  int made = LoadSceneText(world, R"({"name": "Smasher", "components": [
      {"type": "AutoNudger", "spring": "Body", "interval": 0.5, "amount": [0, 2, 0], "autoStart": true}],
    "children": [{"name": "Body", "components": [
      {"type": "Spring", "property": "LocalPosition", "stiffness": 100, "damping": 5}]}]})",
                            "smasher.json");
  SetLogEcho(true);
  // The count covers root objects only: Body is a child of Smasher and does not add to it.
  ASSERT_EQ(made, 1);
  // Any line logged while loading becomes a failure that shows its text.
  for (const std::string& line : LogLines()) ADD_FAILURE() << line;
  auto* n = world.Find("Smasher")->GetComponent<AutoNudger>();
  Spring* s = world.Find("Smasher/Body")->GetComponent<Spring>();
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->spring, s);
  EXPECT_EQ(s->property, SpringProperty::LocalPosition);
  EXPECT_EQ(s->stiffness, 100);
  EXPECT_TRUE(n->isNudging());
  // 33 frames pass the 0.5 s interval once, leaving about 0.05 s for that upward nudge to show in
  // the position.
  Run(0.55f);
  EXPECT_GT(s->transform().localPosition().y, 0);
}

}  // namespace
