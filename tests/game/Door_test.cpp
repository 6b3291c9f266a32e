/*
 * Loads gates from JSON text into a fresh world, sends the player through them and checks the
 * sign, the stat change and the feedback. DoorFixture supplies the player with its shooting stats
 * and a gate builder; DoorFeedbackFixture adds the HUD text and the sounds on top. The table tests
 * load a gate, set the stat to a known start, take the gate and then read the results. Rows of one
 * table share the same player, so a stat left by one row is still there in the next until it is
 * set again.
 */
#include <gtest/gtest.h>

#include "CombatTestScene.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/ui/UIText.h"
#include "engine/visual/Text3D.h"
#include "game/combat/DoorController.h"
#include "game/combat/PlayerShootingController.h"

using namespace game;
using combat_test::Load;

namespace {

// These have to match positiveMat, negativeMat and settingMat in the gate JSON, because the tests
// compare colours exactly. The JSON gives three components and the comparison expects alpha 1.
const eng::Color kBlue{0, 0, 1, 1};
const eng::Color kRed{1, 0, 0, 1};
const eng::Color kViolet{0.5f, 0, 1, 1};

// The player with the shooting stats, and gates built from a few fields.
struct DoorFixture : combat_test::SceneFixture {
  // Both pointers lead into the world, so they are good only until TearDown destroys it.
  eng::GameObject* player = nullptr;
  PlayerShootingController* shooting = nullptr;

  // The base SetUp comes first because it makes the world that Load fills. The shooting controller
  // is added here since the shared player template has none, and the step lets it start before a
  // test touches its stats.
  void SetUp() override {
    SceneFixture::SetUp();
    Load(*world, combat_test::PlayerJson(0));
    player = world->Find("Player");
    shooting = player->AddComponent<PlayerShootingController>();
    world->Step(0.01f);
  }
  // Builds one gate at z 10, away from the player at the origin. `fields` is spliced in after the
  // common DoorController members, so it must be a bare list of JSON members without braces or a
  // leading comma; empty leaves the controller's defaults. A key given again in `fields` replaces
  // the common one, which the setting gate test uses for its own typeStrings.
  eng::GameObject* Gate(const std::string& name, float x, const std::string& fields) {
    eng::GameObject* g = Load(*world, R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
                                          R"(, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "typeText": "Label", "valueText": "Value",
         "typeStrings": ["SPEED", "WIDTH", "POWER"],
         "doorElements": [{"renderer": "Panel", "positiveMat": [0, 0, 1], "negativeMat": [1, 0, 0],
                           "settingMat": [0.5, 0, 1]}])" +
                                          (fields.empty() ? "" : ", " + fields) + R"(}],
      "children": [{"name": "Label", "components": [{"type": "Text3D"}]},
                   {"name": "Value", "components": [{"type": "Text3D"}]},
                   {"name": "Panel", "components": [{"type": "MeshRenderer", "color": [1, 1, 1]}]}]})");
    world->Step(0.01f);  // first run: labels and colours
    return g;
  }
  // The child must exist and carry a Text3D, as neither lookup is checked.
  std::string TextOf(eng::GameObject* g, const char* child) {
    return g->transform().Find(child)->gameObject().GetComponent<eng::Text3D>()->GetText();
  }
  eng::Color ColourOf(eng::GameObject* g) {
    return g->transform().Find("Panel")->gameObject().GetComponent<eng::MeshRenderer>()->color;
  }
  // Calls the trigger callback directly with the player's collider, so the result is there at
  // once, without moving the player or stepping the world. It also works on a gate that has no
  // collider of its own.
  void Take(eng::GameObject* g) { g->GetComponent<DoorController>()->OnTriggerEnter(*player->GetComponent<eng::Collider>()); }
};

}  // namespace

TEST_F(DoorFixture, GatesShowTheirSignAndChangeTheirStat) {
  // `prepare` sets the stat before the gate is taken and `read` fetches it afterwards. Plain
  // function pointers are enough because the lambdas capture nothing.
  struct Row {
    const char* fields;
    const char* label;
    const char* value;
    eng::Color colour;
    void (*prepare)(PlayerShootingController&);
    float (*read)(const PlayerShootingController&);
    float expected;
  };
  // Power is converted to float so that the three readers share one signature.
  auto power = [](const PlayerShootingController& s) { return float(s.GetCurrentPower()); };
  auto width = [](const PlayerShootingController& s) { return s.GetCurrentWidth(); };
  auto speed = [](const PlayerShootingController& s) { return s.GetCurrentShootingSpeed(); };
  // The sign is the change times a multiplier, 10 unless the row sets one, so a change of 2 reads
  // +20. The stat itself is held to a lower limit: width 1 with -0.5 ends at 0.75, not 0.5, and
  // setting speed to -0.25 gives 0.5. The sign ignores that limit, hence "=-25". A change of 0
  // counts as a gain and keeps the plus.
  const Row rows[] = {
      {"", "SPEED", "+10", kBlue, [](PlayerShootingController&) {}, speed, 2},
      {R"("doorType": "Power_Smasher", "changeVal": 2)", "POWER", "+20", kBlue,
       [](PlayerShootingController& s) { s.ChangePower(3, false); }, power, 5},
      // Rounded half to even before it reaches the power: 2.5 adds 2.
      {R"("doorType": "Power_Smasher", "changeVal": 2.5)", "POWER", "+25", kBlue,
       [](PlayerShootingController& s) { s.ChangePower(3, false); }, power, 5},
      {R"("doorType": "Width_Smasher", "changeVal": -0.5)", "WIDTH", "-5", kRed,
       [](PlayerShootingController& s) { s.ChangeWidth(1, false); }, width, 0.75f},
      {R"("doorType": "Width_Smasher", "changeVal": 0.3)", "WIDTH", "+3", kBlue,
       [](PlayerShootingController& s) { s.ChangeWidth(1, false); }, width, 1.3f},
      // Width as a percentage of the base width, as the shop's width card writes it.
      {R"("doorType": "Width_Smasher", "changeVal": 0.5, "textMultiplier": 100, "valueSuffix": "%")", "WIDTH", "+50%",
       kBlue, [](PlayerShootingController& s) { s.ChangeWidth(1.12f, false); }, width, 1.62f},
      {R"("doorType": "Width_Smasher", "changeVal": -0.3, "textMultiplier": 100, "valueSuffix": "%")", "WIDTH", "-30%",
       kRed, [](PlayerShootingController& s) { s.ChangeWidth(1, false); }, width, 0.75f},
      // A setting gate shows the value the stat becomes, unsigned, in the setting colour.
      {R"("changeVal": 2, "addition": false)", "SPEED", "=20", kViolet,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(4, false); }, speed, 2},
      {R"("changeVal": 0)", "SPEED", "+0", kBlue,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(3, false); }, speed, 3},
      {R"("changeVal": -0.25, "addition": false, "textMultiplier": 100)", "SPEED", "=-25", kViolet,
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(3, false); }, speed, 0.5f},
  };
  // Serves both as a name suffix and as the number of gates taken, which the haptics check at the
  // end relies on.
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    eng::GameObject* g = Gate("Gate" + std::to_string(n++), 0, r.fields);
    EXPECT_EQ(TextOf(g, "Label"), r.label);
    EXPECT_EQ(TextOf(g, "Value"), r.value);
    EXPECT_EQ(ColourOf(g), r.colour);
    // Runs after the sign checks, so the sign is seen to depend on the gate's data alone. It also
    // wipes out the previous row: the second row leaves power at 5, and the third needs to start
    // again from 3.
    r.prepare(*shooting);
    Take(g);
    EXPECT_NEAR(r.read(*shooting), r.expected, 1e-5f);
    EXPECT_FALSE(g->activeSelf());
  }
  // The recorder counts over the whole test, so this means one medium impact for each gate taken,
  // losses and setting gates included.
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), n);
}

// The gate a player meets first as a loss: "set power to 1" taken at power 4. Each stat's setting
// gate reads as the value it sets, on that stat's one number scale (speed in tenths and width in
// percent of the base, as their adding gates; power in units), in the setting colour, never with
// a "+".
TEST_F(DoorFixture, SettingGatesShowTheValueTheyGiveInTheSettingColour) {
  struct Row {
    const char* fields;
    const char* label;
    const char* value;
    void (*prepare)(PlayerShootingController&);
    float (*read)(const PlayerShootingController&);
    float expected;
  };
  // Each start lies well above the value being set, so a gate that added by mistake would show:
  // power 4 has to end at 1, while adding would give 5.
  const Row rows[] = {
      {R"("doorType": "AttackSpeed", "changeVal": 0.5, "textMultiplier": 10)", "SET SPEED", "=5",
       [](PlayerShootingController& s) { s.ChangeShootingSpeed(3, false); },
       [](const PlayerShootingController& s) { return s.GetCurrentShootingSpeed(); }, 0.5f},
      {R"("doorType": "Width_Smasher", "changeVal": 0.75, "textMultiplier": 100, "valueSuffix": "%")", "SET WIDTH", "=75%",
       [](PlayerShootingController& s) { s.ChangeWidth(2, false); },
       [](const PlayerShootingController& s) { return s.GetCurrentWidth(); }, 0.75f},
      {R"("doorType": "Power_Smasher", "changeVal": 1, "textMultiplier": 1)", "SET POWER", "=1",
       [](PlayerShootingController& s) { s.ChangePower(4, false); },
       [](const PlayerShootingController& s) { return float(s.GetCurrentPower()); }, 1},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    // The common part ends in a comma, so a row's fields may not be empty here. Its typeStrings
    // repeat a key that Gate already wrote, and the later one counts.
    eng::GameObject* g = Gate("Set" + std::to_string(n++), 0,
                              std::string(R"("addition": false, "typeStrings": ["SET SPEED", "SET WIDTH", "SET POWER"], )") +
                                  r.fields);
    EXPECT_EQ(TextOf(g, "Label"), r.label);
    EXPECT_EQ(TextOf(g, "Value"), r.value);
    EXPECT_EQ(ColourOf(g), kViolet) << "neither the gain nor the loss colour";
    r.prepare(*shooting);
    Take(g);
    EXPECT_NEAR(r.read(*shooting), r.expected, 1e-5f);
  }
}

// Each gate names the other in otherDoors, so taking A must switch off B without running B's own
// effect.
TEST_F(DoorFixture, TakingOneOfAPairRemovesBothAndAppliesOnlyItself) {
  // References are paths inside one file, so the pair is loaded together.
  Load(*world, R"({"name": "Pair", "children": [
      {"name": "A", "position": [-3, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "doorType": "Width_Smasher", "changeVal": 0.5, "otherDoors": ["../B"]}]},
      {"name": "B", "position": [3, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 0.4]},
        {"type": "DoorController", "doorType": "Power_Smasher", "changeVal": 4, "otherDoors": ["../A"]}]}]})");
  world->Step(0.01f);
  eng::GameObject* a = world->Find("Pair/A");
  eng::GameObject* b = world->Find("Pair/B");
  // Kept from before the pass, so that B's +4 would show up as a difference.
  const int power = shooting->GetCurrentPower();
  // Run the player through gate A for real.
  player->transform().SetPosition({-3, 0, 20});
  // The player's volume is 1 wide and now centred on x -3, inside A's span of -4 to -2. B spans 2
  // to 4 and cannot be touched, so it can only go through A's link to it.
  FixedSteps(2);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // The starting width 1 plus A's 0.5.
  EXPECT_NEAR(shooting->GetCurrentWidth(), 1.5f, 1e-5f);
  EXPECT_EQ(shooting->GetCurrentPower(), power);
}

// An enemy volume stands right on the gate and must leave it untouched. Had the gate reacted,
// power would be 6 rather than its starting 1, and a haptic would have been recorded.
TEST_F(DoorFixture, OtherCollidersPassThrough) {
  eng::GameObject* g = Gate("Gate", 0, R"("doorType": "Power_Smasher", "changeVal": 5)");
  eng::GameObject* enemy = Load(*world, R"({"name": "Enemy", "tag": "Enemy", "position": [0, 0, 10],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true}]})");
  FixedSteps(2);
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(shooting->GetCurrentPower(), 1);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), 0);
}

// Three things are wrong in this data: Power_Smasher takes the third type string but only one is
// given, the first door element has no renderer, and the second asks for material index 2 on a
// plain panel. Each logs one error and is passed over, so the label stays empty and the panel
// white, while the gate still adds its 1 to power.
TEST_F(DoorFixture, BadEditorDataLogsAndTheGateStillWorks) {
  eng::GameObject* g = Load(*world, R"({"name": "Odd", "position": [0, 0, 10], "components": [
      {"type": "DoorController", "doorType": "Power_Smasher", "changeVal": 1, "typeText": "Label",
       "typeStrings": ["SPEED"], "doorElements": [{"positiveMat": [0, 0, 1]},
         {"renderer": "Panel", "materialIndex": 2, "positiveMat": [0, 0, 1]}]}],
      "children": [{"name": "Label", "components": [{"type": "Text3D"}]},
                   {"name": "Panel", "components": [{"type": "MeshRenderer", "color": [1, 1, 1]}]}]})");
  world->Step(0.01f);
  EXPECT_EQ(TextOf(g, "Label"), "");
  EXPECT_EQ(ColourOf(g), (eng::Color{1, 1, 1, 1}));
  int errors = 0;
  // rfind with position 0 tests whether the line starts with this text, and the bool adds 0 or 1.
  // The object's name in the prefix keeps errors from other objects out of the count.
  for (const auto& l : eng::LogLines()) errors += l.rfind("error: Odd", 0) == 0;
  EXPECT_EQ(errors, 3);
  Take(g);
  EXPECT_EQ(shooting->GetCurrentPower(), 2);
}

namespace {

// A gate with its pass feedback wired: a flash, a floating text on a HUD, the two sounds.
struct DoorFeedbackFixture : DoorFixture {
  // The HUD and the sounds are loaded after the player and stepped once, so they are running
  // before any gate is taken. With a single floating text in the list, each pass writes to the
  // same one, and a test can read the latest message there.
  void SetUp() override {
    DoorFixture::SetUp();
    Load(*world, R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "UIManager", "floatingGateTexts": ["GateText"]}],
      "children": [{"name": "GateText", "scale": [0, 0, 0], "components": [{"type": "RectTransform"}, {"type": "UIText"}]}]})");
    Load(*world, R"({"name": "Sound", "components": [{"type": "AudioSource"}, {"type": "SoundOverlapBlocker"},
        {"type": "SoundManager", "sounds": [{"tag": "GateGood", "clip": [{"name": "chime_up"}], "audioSource": "."},
                                            {"tag": "GateBad", "clip": [{"name": "chime_down"}], "audioSource": "."}]}]})");
    world->Step(0.1f);
  }
  // The flash is a sibling of the gate, not a child, because the gate is switched off when taken
  // and would hide a child with it. `fields` follows a comma and so may not be empty. The third
  // type string is "SET POWER", yet the floating text is expected to say just "POWER".
  eng::GameObject* PoppingGate(const std::string& fields) {
    Load(*world, R"({"name": "Pair", "children": [
        {"name": "Gate", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "isTrigger": true},
          {"type": "DoorController", "typeStrings": ["SPEED", "WIDTH", "SET POWER"], "passPop": "../Pop",
           "doorElements": [{"renderer": "Panel", "positiveMat": [0, 0, 1], "negativeMat": [1, 0, 0]}], )" +
                      fields + R"(}],
          "children": [{"name": "Panel", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Pop", "active": false, "components": [{"type": "MeshRenderer"}]}]})");
    world->Step(0.01f);
    return world->Find("Pair/Gate");
  }
  std::string FloatingText() { return world->Find("Canvas/GateText")->GetComponent<eng::UIText>()->GetText(); }
  eng::Color FloatingColour() { return world->Find("Canvas/GateText")->GetComponent<eng::UIText>()->color; }
  // Lists the clips in the order they were played since the world was made. The list only grows,
  // so a test compares it with its length before the pass.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (auto& p : world->Get<eng::AudioOutput>().silent()->plays()) out.push_back(p.clip);
    return out;
  }
};

}  // namespace

TEST_F(DoorFeedbackFixture, APassShowsWhatItReallyDid) {
  // `loss` selects both the colour and the clip that are expected.
  struct Row {
    const char* fields;
    void (*prepare)(PlayerShootingController&);
    const char* text;
    bool loss;
  };
  // The default scale is 10, so speed +0.5 reads +5. A pass that moves nothing because the stat is
  // at its top counts as a gain: it keeps the blue text and the rising chime. The number comes
  // from the real change, so width 2.88 with +0.5 stops at 3 and reads +12%, not +50%.
  const Row rows[] = {
      // Changes read on their gate's scale: speed in tenths, width in percent, power in units.
      {R"("doorType": "AttackSpeed", "changeVal": 0.5)", [](PlayerShootingController&) {}, "SPEED +5", false},
      {R"("doorType": "Width_Smasher", "changeVal": -0.1)", [](PlayerShootingController& s) { s.ChangeWidth(2, false); },
       "WIDTH -1", true},
      // Cut short by the top limit, the change is what was left below it: 2.88 to 3 is 12%, not
      // the 11.99999 the float difference carries.
      {R"("doorType": "Width_Smasher", "changeVal": 0.5, "changeTextMultiplier": 100, "valueSuffix": "%")",
       [](PlayerShootingController& s) { s.ChangeWidth(2.88f, false); }, "WIDTH +12%", false},
      {R"("doorType": "Width_Smasher", "changeVal": 0.5, "changeTextMultiplier": 100, "valueSuffix": "%")",
       [](PlayerShootingController& s) { s.ChangeWidth(3, false); }, "WIDTH MAX", false},
      // A set gate is judged by what it does: setting power 3 at power 5 is a loss of 2.
      {R"("doorType": "Power_Smasher", "changeVal": 3, "addition": false, "changeTextMultiplier": 1)",
       [](PlayerShootingController& s) { s.ChangePower(5, false); }, "POWER -2", true},
      {R"("doorType": "Power_Smasher", "changeVal": 3, "addition": false, "changeTextMultiplier": 1)",
       [](PlayerShootingController& s) { s.ChangePower(1, false); }, "POWER +2", false},
      // Against a limit nothing moves, and the text says which limit.
      {R"("doorType": "AttackSpeed", "changeVal": 1)", [](PlayerShootingController& s) { s.ChangeShootingSpeed(5, false); },
       "SPEED MAX", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    eng::GameObject* gate = PoppingGate(r.fields);
    r.prepare(*shooting);
    world->Step(0.2f);  // clear the sound throttle
    // Taken just before the pass, so the later check proves that exactly one sound belongs to it.
    const size_t heardBefore = Heard().size();
    Take(gate);
    EXPECT_EQ(FloatingText(), r.text);
    EXPECT_EQ(FloatingColour(), r.loss ? kRed : kBlue);
    ASSERT_EQ(Heard().size(), heardBefore + 1);
    EXPECT_EQ(Heard().back(), r.loss ? "chime_down" : "chime_up");
    eng::GameObject* pop = world->Find("Pair/Pop");
    EXPECT_TRUE(pop->activeSelf()) << "the flash stands where the gate was";
    // The flash has no position of its own in the JSON, so z 10 shows that the pass moved it to
    // the gate.
    EXPECT_NEAR(pop->transform().position().z, 10, 1e-4f);
    // Ten steps of 0.06 s give the swell 0.6 s to finish.
    for (int i = 0; i < 10; ++i) world->Step(0.06f);
    EXPECT_FALSE(pop->activeSelf()) << "and is gone after its swell";
    // The next row loads a pair under the same names, so this one has to go first, or the lookups
    // by path could find the old gate.
    world->Destroy(world->Find("Pair"));
    world->Step(0.01f);
  }
}
