/*
 * Checks that timed input scripts parse into events, that key presses and holds change frame by
 * frame, and that a driver replaying a script repeats a run exactly. The parser fills an
 * InputScript, which is handed to the driver before it runs the world. For the repeatability
 * check, objects move by both random draws and the pointer, and their summed positions are
 * compared as raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/World.h"
#include "engine/driver/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

TEST(InputScript, ParsesEveryKindOfLine) {
  InputScript s;
  std::string err;
  ASSERT_TRUE(ParseInputScript("# a comment\n"
                               "0.5 down 540 200   # press\n"
                               "\n"
                               "0.6 move 600 200\n"
                               "0.7 up 600 200\n"
                               "1 key S\n"
                               "1 key Space\n"
                               "2.5 click Canvas/SuccessPanel/NextButton\n"
                               "3 keydown Left\n"
                               "3.5 keyup Left\n"
                               "4 keydown Right\n",
                               s, err))
      << err;
  // Eleven lines give nine events, as the comment line and the blank line produce none. The two
  // keys at time 1 show that equal times are accepted.
  ASSERT_EQ(s.events.size(), 9u);
  EXPECT_EQ(s.events[0].pointer.type, PointerEventType::Down);
  EXPECT_EQ(s.events[0].pointer.position, (Vec2{540, 200}));
  EXPECT_EQ(s.events[0].line, 2);
  EXPECT_EQ(s.events[3].key, Key::S);
  EXPECT_EQ(s.events[4].key, Key::Space);
  EXPECT_EQ(s.events[5].path, "Canvas/SuccessPanel/NextButton");
  EXPECT_EQ(s.events[6].kind, ScriptEvent::Kind::KeyState);
  EXPECT_EQ(s.events[6].key, Key::Left);
  EXPECT_TRUE(s.events[6].held);
  EXPECT_FALSE(s.events[7].held);
  EXPECT_EQ(s.events[8].key, Key::Right);
}

// A key goes down at its frame (a press that frame) and stays held until it goes up; a press
// and a release in one frame still count as that frame's press.
TEST(Input, HeldKeysLastFromDownToUp) {
  Input in;
  std::vector<PointerEvent> events;
  in.QueueKeyState(Key::Left, true);
  // Queued key changes show only after BeginFrame, so each check below follows one.
  in.BeginFrame(events);
  EXPECT_TRUE(in.GetKeyDown(Key::Left));
  EXPECT_TRUE(in.GetKey(Key::Left));
  EXPECT_FALSE(in.GetKey(Key::Right));
  in.BeginFrame(events);
  EXPECT_FALSE(in.GetKeyDown(Key::Left)) << "a press lasts one frame";
  EXPECT_TRUE(in.GetKey(Key::Left)) << "held until it goes up";
  in.QueueKeyState(Key::Left, true);  // a repeat from the system's key repeat
  in.BeginFrame(events);
  EXPECT_FALSE(in.GetKeyDown(Key::Left)) << "a repeat while held is no new press";
  in.QueueKeyState(Key::Left, false);
  in.BeginFrame(events);
  EXPECT_FALSE(in.GetKey(Key::Left));
  in.QueueKeyState(Key::Right, true);
  in.QueueKeyState(Key::Right, false);
  in.BeginFrame(events);
  EXPECT_TRUE(in.GetKeyDown(Key::Right));
  EXPECT_FALSE(in.GetKey(Key::Right));
}

TEST(InputScript, AMalformedLineIsOneErrorWithItsNumberAndNothingRuns) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The nan case matters because every ordered comparison with NaN is false: a test such as t < 0
  // alone would let it through.
  const Case cases[] = {
      {"0 down 1 2\nabc down 1 2\n", "script line 2: expected a time"},
      {"0 down 1\n", "script line 1: expected \"<t> down <x> <y>\""},
      {"0 move 1 two\n", "script line 1: expected \"<t> move <x> <y>\""},
      {"1 key Q\n", "script line 1: expected \"<t> key <key>\" with a key of S, Space, Left or Right"},
      {"1 keydown\n", "script line 1: expected \"<t> keydown <key>\""},
      {"1 keyup Up\n", "script line 1: expected \"<t> keyup <key>\""},
      {"1 click\n", "script line 1: expected \"<t> click <path"},
      {"1 jump 2 3\n", "script line 1: expected down, move, up, key, keydown, keyup or click"},
      {"2 down 0 0\n1 up 0 0\n", "script line 2: times must not go back"},
      {"-1 down 0 0\n", "script line 1: expected a time"},
      {"nan down 0 0\n", "script line 1: expected a time"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(ParseInputScript(c.text, s, err)) << c.text;
    // The expected text is matched as a part of the message, so an entry may stop early, as the
    // click one does.
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    // This also holds when an earlier line was good, as in the first case: its valid first event
    // is dropped as well.
    EXPECT_TRUE(s.events.empty());
  }
}

namespace {

// Moves by the pointer and by random draws, so any difference between runs shows.
class Wanderer : public Component {
 public:
  void OnFixedStep() override {
    Vec3 p = transform().position();
    // All wanderers draw from the world's one generator, so the order in which they are stepped
    // decides which draw each one gets.
    p.x += world().random().Range(-1.0f, 1.0f) * 0.1f;
    p.z += world().input().pointerPosition().x * 0.001f;
    transform().SetPosition(p);
  }
};

// World, driver and script are all local, so one run hands nothing to the next through them. The
// driver is declared after the world it refers to and is therefore destroyed first.
Vec3 RunOnce(uint64_t seed) {
  World w;
  w.random().Seed(seed);
  HeadlessDriver d(w);
  InputScript s;
  std::string err;
  EXPECT_TRUE(ParseInputScript("0.1 down 100 100\n0.2 move 300 100\n0.4 up 300 100\n", s, err));
  d.SetScript(s);
  for (int i = 0; i < 20; ++i) {
    GameObject* o = w.CreateObject("w");
    o->AddComponent<Wanderer>();
    o->AddComponent<Rigidbody>()->isKinematic = true;
    o->AddComponent<BoxCollider>()->isTrigger = true;
  }
  // Three seconds run well past the last script event at 0.4 s.
  d.RunSeconds(3);
  Vec3 sum{};
  // Float addition rounds differently in a different order, so a changed order of roots can show
  // in the sum as well.
  for (Transform* t : w.roots()) sum += t->position();
  return sum;
}

}  // namespace

TEST(HeadlessDriver, SameSeedScriptAndFrameTimesGiveTheSameRunBitForBit) {
  Vec3 a = RunOnce(11), b = RunOnce(11), c = RunOnce(12);
  // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // A different seed must change the result; otherwise the check above could pass with the random
  // draws having no effect.
  EXPECT_NE(std::memcmp(&a, &c, sizeof a), 0);
}
