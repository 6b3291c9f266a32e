/*
 * Runs animator controllers parsed from JSON in a World and checks their layers, events,
 * transitions, curves and error reports. The fixture builds a Model with an Arm child, an Animator
 * and an EventCounter. Time moves on through world.Step or directly through Animator::Advance;
 * clip events then reach EventCounter by method name, and curves write to the Arm's transform. The
 * controller tests at the end need no World and look at the parsed data, the error text or the
 * log.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace eng;

namespace animtest {

// Receives the animation events by name, as the game's relay does.
class EventCounter : public Component {
  ENG_REFLECT(EventCounter);

 public:
  int spells = 0, bulges = 0;
  Animator* stopOnSpell = nullptr;  // switches the throwing layer off from inside an event
  void OnSpellCasted() {
    ++spells;
    // Layer 1 is the throwing layer. The weight changes while the animator is still in the middle
    // of raising events.
    if (stopOnSpell) stopOnSpell->SetLayerWeight(1, 0);
  }
  void MoveBulge() { ++bulges; }
};

ENG_REGISTER_COMPONENT(EventCounter);
void EventCounter::Reflect(TypeBuilder<EventCounter>& t) {
  // These strings must match the "method" fields of the events in kController, since events are
  // matched by name and not by the C++ function.
  t.Method("OnSpellCasted", &EventCounter::OnSpellCasted).Method("MoveBulge", &EventCounter::MoveBulge);
}

}  // namespace animtest

using animtest::EventCounter;

namespace {

// A sixteenth is exact in binary, so summed steps land exactly on event times and clip ends: 8
// steps make 0.5 and 16 make 1. A step such as 0.1 would drift and blur the counts at those edges.
constexpr float kStep = 1.0f / 16;

// A runner in miniature: base layer Idle/Run on "isMoving", layer 1 a 1 s throw at
// "shootingSpeed" with the bulge at 0 and the release at 0.5.
constexpr const char* kController = R"({
  "parameters": [{"name": "isMoving", "type": "Bool"},
                 {"name": "shootingSpeed", "type": "Float", "default": 1}],
  "clips": {
    "Idle": {"length": 1, "curves": [{"path": "Arm", "property": "position",
             "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, 0]}]}]},
    "Run": {"length": 0.5, "curves": [{"path": "Arm", "property": "position",
            "keys": [{"t": 0, "value": [0, 1, 0]}, {"t": 0.5, "value": [0, 1, 0]}]}]},
    "Throw": {"length": 1,
              "curves": [{"path": "Arm", "property": "rotation",
                          "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, 90]}]},
                         {"path": "Arm", "property": "scale",
                          "keys": [{"t": 0, "value": [3, 3, 3]}]}],
              "events": [{"time": 0.5, "method": "OnSpellCasted"}, {"time": 0, "method": "MoveBulge"}]}
  },
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}],
     "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "isMoving", "is": true}]},
                     {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isMoving", "is": false}]}]},
    {"name": "Shooting", "weight": 0,
     "states": [{"name": "Throw", "clip": "Throw", "speedParameter": "shootingSpeed"}]}
  ]
})";

// Gives each test a fresh world, with the Animator and EventCounter on the same object and the Arm
// below it.
struct AnimatorTest : ::testing::Test {
  World world;
  GameObject* model = nullptr;
  GameObject* arm = nullptr;
  Animator* animator = nullptr;
  EventCounter* events = nullptr;

  void SetUp() override {
    world.MakeCurrent();
    // Tests that count log lines must not see those of an earlier test.
    ClearLog();
    SetLogEcho(false);
    std::string err;
    auto controller = AnimatorController::Parse(kController, err);
    // A fatal failure here leaves the pointers null, and GoogleTest then skips the test's body, so
    // the tests use them without checking.
    ASSERT_TRUE(controller) << err;
    model = world.CreateObject("Model");
    // The name matters: the curves in kController find their target by the path "Arm".
    arm = world.CreateObject("Arm", &model->transform());
    animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    events = model->AddComponent<EventCounter>();
  }
  // Steps until at least the given time has passed: Run(2) makes 32 steps, and Run(0.1) makes 2,
  // reaching 0.125. The small slack keeps a rounding error in t from adding a step.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += kStep) world.Step(kStep);
  }
};

}  // namespace

TEST_F(AnimatorTest, EventsFireOncePerPassOnlyWhileTheLayerHasWeight) {
  Run(2);
  EXPECT_EQ(events->spells, 0) << "weight 0 raises nothing";
  EXPECT_EQ(events->bulges, 0);

  animator->SetLayerWeight(1, 1);
  // Play starts the state from time 0, so the counts below don't depend on the two seconds already
  // run.
  animator->Play("Throw", 1);
  Run(3);
  // A step covers its start but not its end, so an event on the border between two frames belongs
  // to the later one and is raised once.
  EXPECT_EQ(events->spells, 3);  // at 0.5, 1.5, 2.5
  EXPECT_EQ(events->bulges, 3);  // at 0, 1, 2 (3 is the next frame's)

  animator->SetLayerWeight(1, 0);
  Run(3);
  EXPECT_EQ(events->spells, 3);
  EXPECT_EQ(events->bulges, 3);
}

TEST_F(AnimatorTest, TheSpeedParameterAndTheAnimatorSpeedMultiply) {
  struct Case {
    float shootingSpeed, animatorSpeed;
    int spellsIn2s;
  };
  // Clip time is real time times both speeds. 2 x 0.5 over 2 s plays 2 s of the clip, passing the
  // release twice; 0.5 x 1 plays 1 s and passes it once; at 0 the clip never gets to 0.5.
  for (const Case c : {Case{1, 1, 2}, Case{2, 1, 4}, Case{2, 0.5f, 2}, Case{0.5f, 1, 1}, Case{0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.shootingSpeed << " x " << c.animatorSpeed);
    animator->SetLayerWeight(1, 1);
    // Each case rewinds the state, as the last one may have left it partway through a pass.
    animator->Play("Throw", 1);
    animator->SetFloat("shootingSpeed", c.shootingSpeed);
    animator->speed = c.animatorSpeed;
    events->spells = 0;
    Run(2);
    EXPECT_EQ(events->spells, c.spellsIn2s);
  }
}

TEST_F(AnimatorTest, ABigFrameRaisesEachPassesEventsExactlyOnce) {
  animator->SetLayerWeight(1, 1);
  // There is no Play before this: Throw is the layer's only state, and the layer is already in it
  // at time 0.
  animator->Advance(3.75f);
  EXPECT_EQ(events->spells, 4);  // 0.5, 1.5, 2.5, 3.5
  EXPECT_EQ(events->bulges, 4);  // 0, 1, 2, 3
  // State time wraps at the clip's length: 3.75 s of a 1 s clip is three whole passes and 0.75 of
  // the next.
  EXPECT_NEAR(animator->stateTime(1), 0.75f, 1e-4f);
  animator->Advance(0.25f);  // ends exactly on the clip end: the next pass's bulge waits
  EXPECT_EQ(events->bulges, 4);
  // The clock stood at 4 exactly, so this step, from 4 to 4.0625, raises the fifth bulge.
  animator->Advance(kStep);
  EXPECT_EQ(events->bulges, 5);
}

TEST_F(AnimatorTest, AnEventThatSwitchesTheLayerOffStopsFurtherEventsAtOnce) {
  // The run ends at a release: no further throw may follow in the same long frame.
  events->stopOnSpell = animator;
  animator->SetLayerWeight(1, 1);
  animator->Advance(3.75f);
  // The bulge at 0 and the release at 0.5 come first; the handler then sets the weight to 0, and
  // the other three of each within the 3.75 s are dropped. The weight must therefore be looked at
  // again between events, not once per call.
  EXPECT_EQ(events->spells, 1);
  EXPECT_EQ(events->bulges, 1);
}

TEST_F(AnimatorTest, BoolTransitionsAndPlayingAStateAtOnce) {
  EXPECT_EQ(animator->currentState(0), "Idle");
  animator->SetBool("isMoving", true);
  world.Step(kStep);
  EXPECT_EQ(animator->currentState(0), "Run");
  // Idle holds the Arm at y = 0 and Run at y = 1, so its height tells which clip was applied. One
  // step both takes the transition and shows the new pose in full.
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1);
  animator->SetBool("isMoving", false);
  world.Step(kStep);
  EXPECT_EQ(animator->currentState(0), "Idle");
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 0);

  animator->SetBool("isMoving", true);
  world.Step(kStep);
  // A reset: standing, then "Idle" on the first layer that has it, without a transition.
  animator->SetBool("isMoving", false);
  animator->Play("Idle");
  EXPECT_EQ(animator->currentState(0), "Idle");
  // No step lies between Play and these checks: the change of state takes effect within the call.
  EXPECT_EQ(animator->stateTime(0), 0);
}

TEST_F(AnimatorTest, CurvesMoveChildrenBlendedByTheLayerWeight) {
  animator->Play("Throw", 1, 0.5f);
  animator->SetLayerWeight(1, 1);
  // Advancing by 0 applies the pose without moving the clock, so the Arm shows the clip at exactly
  // 0.5.
  animator->Advance(0);
  // The rotation runs from 0 to 90 degrees about z over 1 s, so 0.5 gives 45. The scale curve has
  // a single key and holds 3 at any time.
  EXPECT_LT(Angle(arm->transform().localRotation(), Quat::Euler(0, 0, 45)), 0.01f);
  EXPECT_FLOAT_EQ(arm->transform().localScale().x, 3);

  arm->transform().SetLocalScale({1, 1, 1});
  animator->SetLayerWeight(1, 0.5f);
  animator->Advance(0);
  // Half the weight goes halfway from a scale of 1 to the clip's 3: 1 + (3 - 1) * 0.5 = 2.
  EXPECT_FLOAT_EQ(arm->transform().localScale().x, 2);
}

// A crowd plays one clip, many of them at the same time and the rest at times of their own,
// in any order: each shows the pose of its own time, never one kept for another time.
TEST_F(AnimatorTest, ACrowdOnOneClipShowsEachItsOwnTime) {
  std::string err;
  auto controller = AnimatorController::Parse(kController, err);
  ASSERT_TRUE(controller) << err;
  const AnimationClip& throwClip = *controller->layers[1].states[0].clip;
  struct Member {
    Animator* animator;
    Transform* arm;
  };
  std::vector<Member> crowd;
  // The seed is fixed, so each run of the test gets the same crowd.
  Random random(3);
  for (int i = 0; i < 300; ++i) {
    GameObject* o = world.CreateObject("Member");
    GameObject* a = world.CreateObject("Arm", &o->transform());
    auto* m = o->AddComponent<Animator>();
    // All members share one controller and thus the same clip objects, which is what would let one
    // member's pose be handed to another.
    m->SetController(controller);
    m->SetLayerWeight(1, 1);
    // A third start together, the others wherever (enough to fill every slot many times).
    m->Play("Throw", 1, i % 3 == 0 ? 0.25f : random.Range(0.0f, 1.0f));
    crowd.push_back({m, &a->transform()});
  }
  // Everyone moves by the same step, so the 100 members that started at 0.25 stay together while
  // the others keep their own offsets.
  for (int frame = 0; frame < 5; ++frame) {
    world.Step(kStep);
    for (const Member& m : crowd) {
      const float t = m.animator->stateTime(1);
      // The expected pose is sampled afresh from the clip's rotation curve and compared exactly,
      // without a tolerance. A pose taken from even a slightly different time would fail.
      const Quat expected = throwClip.curves[0].SampledRotation(throwClip.curves[0].Sample(t));
      ASSERT_EQ(m.arm->localRotation(), expected) << "frame " << frame << ", time " << t;
    }
  }
}

TEST_F(AnimatorTest, BadNamesAreReportedAndChangeNothing) {
  animator->SetBool("isRunning", true);
  animator->SetFloat("isMoving", 2);  // the wrong type
  animator->Play("Dance");
  animator->SetLayerWeight(7, 1);
  // One line for each call above: an unknown parameter, a Bool set as a Float, an unknown state,
  // and layer 7 of a controller with two.
  EXPECT_EQ(LogLines().size(), 4u) << testing::PrintToString(LogLines());
  EXPECT_FALSE(animator->GetBool("isMoving"));
  EXPECT_EQ(animator->GetFloat("shootingSpeed"), 1);
  EXPECT_EQ(animator->currentState(0), "Idle");
}

TEST_F(AnimatorTest, AnInactiveObjectsAnimatorStandsStill) {
  animator->SetLayerWeight(1, 1);
  model->SetActive(false);
  Run(2);
  EXPECT_EQ(events->spells, 0);
  // An inactive object's animator is not counted by the system at all.
  EXPECT_EQ(world.Get<AnimatorSystem>().count(), 0u);
  model->SetActive(true);
  Run(1);
  // One second of the clip holds one release; the two seconds spent inactive are not made up
  // afterwards.
  EXPECT_EQ(events->spells, 1);
}

TEST(AnimatorControllerData, MalformedControllersGiveOneErrorAndNoController) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  const Case cases[] = {
      {"{ not json", "JSON"},
      {R"({"layers": []})", "layers"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Nowhere/Clip"}]}]})", "Nowhere/Clip"},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})", "\"B\""},
      {R"({"parameters": [{"name": "s", "type": "Bool"}],
          "layers": [{"states": [{"name": "A", "speedParameter": "s"}]}]})", "not a Float"},
      // Wrongly typed text fields: an error each, and the load goes on.
      {R"({"layers": [{"name": 3, "states": [{"name": "A"}]}]})", "a layer's \"name\" must be text"},
      {R"({"parameters": [{"name": "p", "type": 2}], "layers": [{"states": [{"name": "A"}]}]})", "\"type\" must be text"},
      {R"({"layers": [{"defaultState": [], "states": [{"name": "A"}]}]})", "\"defaultState\" must be text"},
      {R"({"layers": [{"states": [{"name": "A", "speedParameter": 1}]}]})", "\"speedParameter\" must be text"},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": 1, "to": "A"}]}]})", "\"from\" must be text"},
      {R"({"parameters": [{"name": "b"}], "layers": [{"states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"parameter": true}]}]}]})", "\"parameter\" must be text"},
      {R"({"clips": {"C": {"length": 1, "curves": [{"path": 5, "property": "position", "keys": [{"t": 0, "value": [0,0,0]}]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C"}]}]})", "\"path\" must be text"},
      {R"({"clips": {"C": {"length": 1, "curves": [{"property": "colour", "keys": [{"t": 0, "value": [0,0,0]}]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C"}]}]})", "colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Fresh for each case, so a message left by an earlier one cannot satisfy the search below.
    std::string err;
    EXPECT_EQ(AnimatorController::Parse(c.json, err), nullptr);
    // Looks for the part that points at the cause, such as the clip's path or the field's name;
    // the wording around it is free to change.
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
  }
}

TEST(AnimatorControllerData, TheShippedControllersLoad) {
  SetLogEcho(false);
  ClearLog();
  // Makes the loads below start anew, not from controllers kept by an earlier test.
  AnimatorController::ClearCache();
  for (const char* path : {"Animations/Player", "Animations/Enemy"}) {
    SCOPED_TRACE(path);
    auto c = AnimatorController::Load(path);
    ASSERT_TRUE(c);
    EXPECT_GE(c->FindParameter("isMoving"), 0);
  }
  auto player = AnimatorController::Load("Animations/Player");
  ASSERT_GE(player->layers.size(), 2u);
  EXPECT_GE(player->layers[0].FindState("Idle"), 0);
  EXPECT_GE(player->FindParameter("shootingSpeed"), 0);
  EXPECT_EQ(AnimatorController::Load("Animations/Missing"), nullptr);
  // The one line is for the missing path, so both shipped controllers loaded without a message.
  EXPECT_EQ(LogLines().size(), 1u);
  SetLogEcho(true);
}

TEST(AnimatorControllerData, KeysAndEventsAreOrderedByTimeAndTiesKeepTheFilesOrder) {
  std::string err;
  auto c = AnimatorController::Parse(R"({"clips": {"C": {"length": 2,
      "curves": [{"path": "A", "property": "position", "keys": [
        {"t": 1.5, "value": [3, 0, 0]}, {"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [1, 0, 0]},
        {"t": 1, "value": [2, 0, 0]}, {"t": 0.5, "value": [9, 0, 0]}]}],
      "events": [{"time": 1, "method": "B"}, {"time": 0, "method": "A"}, {"time": 1, "method": "C"}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                                     err);
  ASSERT_TRUE(c) << err;
  const AnimationClip& clip = *c->layers[0].states[0].clip;
  ASSERT_EQ(clip.curves.size(), 1u);
  std::string keys;
  for (const Keyframe& k : clip.curves[0].keys) keys += std::to_string(int(k.value.x));
  // Each x is a single digit, so the string shows the order: times 0, 0.5, 1, 1, 1.5 carry 0, 9,
  // 1, 2, 3. The two keys at 1 must stay as written, which calls for a stable sort; 09213 would be
  // wrong.
  EXPECT_EQ(keys, "09123");
  std::string events;
  for (const AnimationEvent& e : clip.events) events += e.method;
  // A is at 0; B and C share time 1 and keep the order of the file.
  EXPECT_EQ(events, "ABC");
}
