/*
 * Checks the rules a World keeps for object lifetime, activation, component callbacks, delayed
 * calls, routines, fixed steps and sliced work, then the Transform maths and the limit on stored
 * log lines. Most tests attach Recorder components, which add "name:event" entries to the shared
 * Calls() list and count their frames, and then compare that list. Time moves only when a test
 * calls Step, so each delay is a sum of the step lengths passed in. Activation changes call back
 * at once, while Destroy waits for the end of a Step, so tests of destruction step before they
 * look.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;
using enginetest::Calls;
using enginetest::Recorder;

namespace {

struct WorldTest : ::testing::Test {
  World world;
  // The fixture and its World are new for each test, but Calls() is shared by them all, so entries
  // of an earlier test would otherwise show up in the exact comparisons.
  void SetUp() override { Calls().clear(); }
};

// Outside a batch the created and enabled callbacks have already run when AddComponent returns,
// before label is set. The entries therefore carry the object's name, and giving both the same
// text keeps them in step.
Recorder* Make(World& w, const char* label, Transform* parent = nullptr) {
  GameObject* o = w.CreateObject(label, parent);
  auto* r = o->AddComponent<Recorder>();
  r->label = label;
  return r;
}

}  // namespace

TEST_F(WorldTest, LifecycleOrderOfAnObjectMadeInPlay) {
  Recorder* r = Make(world, "a");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:created", "a:enabled"}));
  // One Step gives a new component its first run and also its first frame and late frame, so both
  // counters are 1 afterwards.
  world.Step(1.0f / 60);
  EXPECT_EQ(Calls().back(), "a:first");
  EXPECT_EQ(r->frames, 1);
  EXPECT_EQ(r->lateFrames, 1);
  world.Destroy(&r->gameObject());
  EXPECT_EQ(Calls().back(), "a:first") << "destroy waits for the end of the frame";
  world.Step(1.0f / 60);
  EXPECT_EQ(Calls()[Calls().size() - 2], "a:disabled");
  EXPECT_EQ(Calls().back(), "a:destroyed");
}

TEST_F(WorldTest, FirstRunComesAfterEveryObjectOfABatchExists) {
  world.BeginBatch();
  Recorder* a = Make(world, "a");
  EXPECT_TRUE(Calls().empty()) << "no callbacks while a load is being built";
  Recorder* b = Make(world, "b");
  // The peer has to be set before EndBatch returns control to normal running, since the first run
  // in the next Step looks at it.
  a->peer = &b->gameObject();
  world.EndBatch();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:created", "a:enabled", "b:created", "b:enabled"}));
  world.Step(0.016f);
  EXPECT_EQ(a->objectsSeenAtFirstRun, 1);
  // Two objects with three entries each: created, enabled, first.
  EXPECT_EQ(Calls().size(), 6u);
}

TEST_F(WorldTest, ActivationOfAParentReachesChildren) {
  Recorder* parent = Make(world, "p");
  Recorder* child = Make(world, "c", &parent->transform());
  Calls().clear();
  parent->gameObject().SetActive(false);
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  EXPECT_TRUE(child->gameObject().activeSelf());
  // The parent is told before the child. The child's own flag stays on, so it is off only through
  // its parent.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"p:disabled", "c:disabled"}));
  Calls().clear();
  child->gameObject().SetActive(false);  // own flag off while the parent is off: no call
  parent->gameObject().SetActive(true);
  // The child is left out because its own flag went off in the meantime; it needs both its own
  // flag and its parent's to be on.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"p:enabled"}));
  child->gameObject().SetActive(true);
  EXPECT_EQ(Calls().back(), "c:enabled");
}

TEST_F(WorldTest, ObjectMadeInactiveIsCreatedAtItsFirstActivation) {
  GameObject* o = world.CreateObject("pooled");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->label = "x";
  world.Step(0.016f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(r->frames, 0);
  o->SetActive(true);
  // The entries say "pooled", the object's name, although the label is "x". The callbacks held
  // back while the object was off come now, in the usual order.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"pooled:created", "pooled:enabled"}));
  world.Step(0.016f);
  EXPECT_EQ(Calls().back(), "pooled:first");
}

TEST_F(WorldTest, ObjectSwitchedOffBeforeItsFirstRunGetsItAtItsNextActivation) {
  Recorder* r = Make(world, "p");
  auto firstRuns = [] { return std::count(Calls().begin(), Calls().end(), "p:first"); };
  r->gameObject().SetActive(false);
  for (int i = 0; i < 3; ++i) world.Step(0.016f);
  EXPECT_EQ(firstRuns(), 0);
  r->gameObject().SetActive(true);
  world.Step(0.016f);
  EXPECT_EQ(firstRuns(), 1);
  // The late first run does not use up the frame: the same Step counts as frame 1, and the three
  // Steps spent switched off count for nothing.
  EXPECT_EQ(r->frames, 1);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  world.Step(0.016f);
  EXPECT_EQ(firstRuns(), 1) << "one first run in a component's life";
  EXPECT_EQ(r->frames, 2);
}

TEST_F(WorldTest, SwitchesMadeDuringAFrameTakeEffectInAttachOrder) {
  // Enough components that the ones switched lie far apart from the one switching them.
  std::vector<Recorder*> rs;
  for (int i = 0; i < 200; ++i) rs.push_back(Make(world, ("n" + std::to_string(i)).c_str()));
  world.Step(0.016f);
  // Seen from number 70, which does the switching, these cover one already run (1), the very next
  // (71) and two far ahead (140, 150).
  Recorder *earlierOff = rs[1], *laterOff = rs[140], *laterOn = rs[150], *sameWordOn = rs[71];
  laterOn->gameObject().SetActive(false);
  sameWordOn->gameObject().SetActive(false);
  rs[70]->onFrame = [&] {
    earlierOff->gameObject().SetActive(false);
    laterOff->gameObject().SetActive(false);
    laterOn->gameObject().SetActive(true);
    sameWordOn->gameObject().SetActive(true);
  };
  // Drops the frame counted in the warm-up Step, so the checks below count just the frame in which
  // the switches happen.
  for (Recorder* r : rs) r->frames = 0;
  world.Step(0.016f);
  EXPECT_EQ(earlierOff->frames, 1) << "it had run before it was switched off";
  EXPECT_EQ(laterOff->frames, 0) << "switched off before its turn: skipped";
  EXPECT_EQ(laterOn->frames, 1) << "switched on before its turn: runs this frame";
  EXPECT_EQ(sameWordOn->frames, 1);
  EXPECT_EQ(rs[199]->frames, 1);
  // Without this the callback would make the same switches again in the next frame.
  rs[70]->onFrame = nullptr;
  world.Step(0.016f);
  EXPECT_EQ(earlierOff->frames, 1);
  EXPECT_EQ(laterOn->frames, 2);
}

TEST_F(WorldTest, DestroyedObjectsHandleIsDeadAndItsCallsDoNothing) {
  Recorder* r = Make(world, "a");
  Recorder* kid = Make(world, "k", &r->transform());
  ObjectId id = r->gameObject().id(), kidId = kid->gameObject().id();
  r->Invoke("Ping", 0.5f);
  world.Destroy(&r->gameObject());
  world.Step(0.016f);
  EXPECT_EQ(world.Resolve(id), nullptr);
  EXPECT_EQ(world.Resolve(kidId), nullptr) << "children go with their parent";
  // The slot is reused with a new generation; the old id stays dead.
  GameObject* again = world.CreateObject("b");
  // Parent and child both freed a slot, and either one may be handed out first.
  EXPECT_TRUE(again->id().index == id.index || again->id().index == kidId.index);
  EXPECT_EQ(world.Resolve(id), nullptr);
  EXPECT_EQ(world.Resolve(kidId), nullptr);
  // The delayed call is removed with its component, not merely skipped when it falls due.
  EXPECT_EQ(world.pendingInvokes(), 0u);
  // 60 steps of 0.016 s make 0.96 s, well past the 0.5 s delay.
  for (int i = 0; i < 60; ++i) world.Step(0.016f);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "a:ping"), 0);
}

TEST_F(WorldTest, DelayedCallsFollowGameTime) {
  Recorder* r = Make(world, "a");
  world.Step(0.01f);
  r->Invoke("Ping", 0.1f);
  world.time().timeScale = 0;
  for (int i = 0; i < 100; ++i) world.Step(0.1f);
  EXPECT_EQ(r->pings, 0) << "time scale 0 holds every delay";
  world.time().timeScale = 1;
  world.Step(0.05f);
  EXPECT_EQ(r->pings, 0);
  // The two steps of 0.05 s add up to the 0.1 s delay; the ten seconds stepped at scale 0 added
  // nothing.
  world.Step(0.05f);
  EXPECT_EQ(r->pings, 1);
  // Cancel by name; unknown names do nothing.
  r->Invoke("Ping", 0.1f);
  r->Invoke("NoSuchMethod", 0.1f);
  r->CancelInvoke("Ping");
  for (int i = 0; i < 10; ++i) world.Step(0.05f);
  EXPECT_EQ(r->pings, 1);
}

TEST_F(WorldTest, CancellingOneNameLeavesTheOtherCallsAndTheirOrder) {
  Recorder* a = Make(world, "a");
  Recorder* b = Make(world, "b");
  world.Step(0.01f);
  a->Invoke("Ping", 0.2f);
  a->Invoke("Pong", 0.1f);
  a->Invoke("Ping", 0.3f);
  b->Invoke("Ping", 0.1f);
  a->CancelInvoke("Ping");
  EXPECT_FALSE(a->IsInvoking("Ping"));
  EXPECT_TRUE(a->IsInvoking("Pong"));
  EXPECT_TRUE(b->IsInvoking("Ping")) << "another component's call of the same name stays";
  // Four calls were asked for and the cancel took both of a's pings, the 0.2 s and the 0.3 s one.
  EXPECT_EQ(world.pendingInvokes(), 2u);
  a->Invoke("Ping", 0.05f);  // into a slot freed by the cancel
  Calls().clear();
  // Half a second in all, long enough for the cancelled pings to show themselves if they were
  // still queued.
  for (int i = 0; i < 10; ++i) world.Step(0.05f);
  // Due order; the two due at the same time in the order they were asked for.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:ping", "a:pong", "b:ping"}));
  EXPECT_EQ(world.pendingInvokes(), 0u);
  EXPECT_FALSE(a->IsInvoking(""));
}

namespace {
// Adds one tick per pass and 100 on reaching its end, so a total tells a finished routine from a
// stopped one: 3 passes end at 103. The routine keeps the pointer across its waits, so the int
// must outlive it.
Routine Counter(int* ticks, float wait, int n) {
  for (int i = 0; i < n; ++i) {
    ++*ticks;
    co_await WaitSeconds(wait);
  }
  *ticks += 100;
}
}  // namespace

TEST_F(WorldTest, RoutinesWaitOnGameTimeAndAtLeastAFrame) {
  Recorder* r = Make(world, "a");
  world.Step(0.016f);
  int ticks = 0;
  RoutineHandle h = r->StartRoutine(Counter(&ticks, 0.0f, 3));
  EXPECT_EQ(ticks, 1) << "runs at once to its first wait";
  world.Step(0.016f);
  EXPECT_EQ(ticks, 2) << "a zero wait still lasts until the next frame";
  world.Step(0.016f);
  // The third tick came in the Step before; this one ends the last wait, leaves the loop and adds
  // the 100.
  world.Step(0.016f);
  EXPECT_EQ(ticks, 103);
  EXPECT_EQ(world.runningRoutines(), 0u);

  ticks = 0;
  h = r->StartRoutine(Counter(&ticks, 0.5f, 3));
  world.time().timeScale = 0;
  for (int i = 0; i < 50; ++i) world.Step(0.1f);
  EXPECT_EQ(ticks, 1);
  world.time().timeScale = 1;
  // Five steps of 0.1 s fill one 0.5 s wait, which gives exactly one more tick.
  for (int i = 0; i < 5; ++i) world.Step(0.1f);
  EXPECT_EQ(ticks, 2);
  // Stopping also clears the caller's handle. The 2 s stepped afterwards would be enough for the
  // remaining pass and the final 100.
  r->StopRoutine(h);
  EXPECT_TRUE(h.IsNone());
  for (int i = 0; i < 20; ++i) world.Step(0.1f);
  EXPECT_EQ(ticks, 2);
}

TEST_F(WorldTest, RoutinesEndWithTheirObject) {
  Recorder* r = Make(world, "a");
  int ticks = 0;
  r->StartRoutine(Counter(&ticks, 0.1f, 100));
  // Switching off ends the routine at once, with no Step between, and switching on again does not
  // bring it back, hence the second StartRoutine.
  r->gameObject().SetActive(false);
  EXPECT_EQ(world.runningRoutines(), 0u);
  r->gameObject().SetActive(true);
  r->StartRoutine(Counter(&ticks, 0.1f, 100));
  world.Destroy(&r->gameObject());
  world.Step(0.016f);
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(WorldTest, FixedStepsComeFromAnAccumulator) {
  Recorder* r = Make(world, "a");
  world.Step(0.016f);  // first run, no full step yet
  EXPECT_EQ(r->fixedSteps, 0);
  // 0.032 s have gathered: one step of 0.02 s is taken and 0.012 s stay for the next frame.
  world.Step(0.016f);
  EXPECT_EQ(r->fixedSteps, 1);
  world.Step(0.05f);  // 0.012 left over + 0.05 = three more steps
  EXPECT_EQ(r->fixedSteps, 4);
  world.time().timeScale = 0;
  world.Step(1.0f);
  EXPECT_EQ(r->fixedSteps, 4);
}

TEST(Transform, WorldPlacementAndReparenting) {
  World world;
  GameObject* p = world.CreateObject("p");
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = world.CreateObject("c", &p->transform());
  c->transform().SetLocalPosition({0, 0, 1});
  // The child's local z of 1 is scaled to 2, turned onto +X and added to the parent's 10, giving
  // 12.
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 12, 1e-5);  // +Z turned 90 degrees about Y points along +X
  EXPECT_NEAR(w.z, 0, 1e-5);
  EXPECT_NEAR(p->transform().right().z, -1, 1e-5);
  EXPECT_NEAR(p->transform().forward().x, 1, 1e-5);

  // With true the world placement is kept, so the local values take over the old parent's offset
  // and scale. With false, below, the local values stay and the world placement changes.
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 12, 1e-5);
  EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-5);
  c->transform().SetParent(&p->transform(), false);
  EXPECT_NEAR(c->transform().localPosition().x, 12, 1e-5) << "local values kept";

  // The parent is turned and scaled, so the setter has to undo both to find the local position
  // that reads back as this point.
  c->transform().SetPosition({1, 2, 3});
  Vec3 back = c->transform().position();
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 2, 1e-5);
  EXPECT_NEAR(back.z, 3, 1e-5);
}

TEST(Transform, EulerConventionRoundTrips) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{-45, 170, 5}, Vec3{0, 0, 0}, Vec3{80, 0, 270}}) {
    Quat q = Quat::Euler(e);
    // Compares rotations and not angles, because different Euler triples can mean the same
    // rotation, such as 270 and -90 about Z.
    Quat q2 = Quat::Euler(q.ToEuler());
    EXPECT_LT(Angle(q, q2), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  // Z first, then X, then Y.
  Quat q = Quat::Euler({90, 90, 0});
  Vec3 f = q * Vec3{0, 0, 1};
  // X turns +Z to -Y, and the turn about Y then leaves it there. With Y first, +Z would go to +X
  // and y would be 0.
  EXPECT_NEAR(f.y, -1, 1e-5);
}

TEST(Log, KeepsLinesButNotWithoutEnd) {
  eng::SetLogEcho(false);
  eng::ClearLog();
  for (int i = 0; i < 25000; ++i) eng::Logf("line %d", i);
  // Echo is switched back on before the ASSERT, which leaves the test when it fails.
  eng::SetLogEcho(true);
  ASSERT_LT(eng::LogLines().size(), 25000u);
  EXPECT_GE(eng::LogLines().size(), 10000u);
  EXPECT_EQ(eng::LogLines().back(), "line 24999") << "the newest lines are the ones kept";
  eng::ClearLog();
}

TEST_F(WorldTest, SlicedWorkWaitsForTheFirstFrameThenGoesOnEachFrameUntilDone) {
  Recorder* a = Make(world, "a");
  Recorder* b = Make(world, "b");
  std::vector<std::string> done;
  int left = 3;
  // Returning true asks for another turn and false ends the work, so this runs as a3, a2, a1. The
  // second turn adds new work from inside a running piece, which must queue up without disturbing
  // it.
  world.slicedWork().Add(a, [&] {
    done.push_back("a" + std::to_string(left));
    if (left == 2) world.slicedWork().Add(a, [&] { return done.push_back("added"), false; });
    return --left > 0;
  });
  // Never ends by itself, so an empty queue at the end shows that it was dropped with its owner.
  world.slicedWork().Add(b, [&] { return done.push_back("b"), true; });
  world.Step(1.0f / 60);
  EXPECT_TRUE(done.empty()) << "nothing before the first frame is out";

  // A slice of no time still does one piece, so the work always moves on.
  world.slicedWork().RunSlice(world, 0);
  EXPECT_EQ(done, (std::vector<std::string>{"a3"}));
  world.slicedWork().RunSlice(world, 0);
  world.slicedWork().RunSlice(world, 0);
  // Work keeps its place at the front until done: b has had no turn yet, and "added" waits behind
  // it.
  EXPECT_EQ(done, (std::vector<std::string>{"a3", "a2", "a1"}));

  // Work whose owner is gone is dropped without running.
  world.Destroy(&b->gameObject());
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(done, (std::vector<std::string>{"a3", "a2", "a1", "added"}));
  EXPECT_EQ(world.slicedWork().pending(), 0u);
}
