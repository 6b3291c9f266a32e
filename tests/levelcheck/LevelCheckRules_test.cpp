// The level check's own judgement: what it reads of a level, and how it rates a gate. A fault
// here would quietly turn the "best" policy into a worse one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/content/Resources.h"
#include "tools/levelcheck/GateSigns.h"
#include "tools/levelcheck/LevelLayout.h"
#include "tools/levelcheck/LevelNovelty.h"
#include "tools/levelcheck/LevelReport.h"
#include "tools/levelcheck/ParallelRuns.h"
#include "tools/levelcheck/SteeringPolicy.h"

namespace levelcheck {
namespace {

TEST(AfterGate, FollowsTheGameRules) {
  const ShootingStats start{1.0f, 1.0f, 3};  // width, speed, power
  struct Case {
    GateInfo gate;
    float width, speed;
    int power;
  } cases[] = {
      {{0, 0, 2.0f, false}, 1.0f, 2.0f, 3},   // speed set
      {{0, 0, 10.0f, true}, 1.0f, 5.0f, 3},   // speed clamped at the top
      {{0, 0, -2.0f, true}, 1.0f, 0.5f, 3},   // ... and at the bottom
      {{0, 1, -0.5f, true}, 0.75f, 1.0f, 3},  // width clamped
      {{0, 1, 2.5f, false}, 2.5f, 1.0f, 3},   // width set
      {{0, 2, 2.0f, true}, 1.0f, 1.0f, 5},    // power added
      {{0, 2, 2.5f, true}, 1.0f, 1.0f, 5},    // 2.5 rounds to 2
      {{0, 2, -5.0f, true}, 1.0f, 1.0f, 1},   // power floor
      {{0, 2, 3.5f, false}, 1.0f, 1.0f, 4},   // set, 3.5 rounds to 4
  };
  for (const Case& c : cases) {
    ShootingStats s = AfterGate(start, c.gate);
    EXPECT_FLOAT_EQ(s.width, c.width) << "type " << c.gate.doorType << " value " << c.gate.changeVal;
    EXPECT_FLOAT_EQ(s.speed, c.speed) << "type " << c.gate.doorType << " value " << c.gate.changeVal;
    EXPECT_EQ(s.power, c.power) << "type " << c.gate.doorType << " value " << c.gate.changeVal;
  }
}

TEST(GateSigns, FlagsAShownValueThatPromisesWhatTheGateDoesNotDo) {
  const ShootingStats start{1.0f, 1.0f, 4};  // width, speed, power
  auto gate = [](const char* path, float z, int type, float change, bool adds, const char* value) {
    return ShownGate{path, z, GateInfo{0, type, change, adds}, value};
  };
  struct Case {
    const char* what;
    std::vector<ShownGate> gates;
    size_t problems;
  } cases[] = {
      {"adding gates with their signs", {gate("A", 10, 0, 0.5f, true, "+5"), gate("B", 10, 2, -1, true, "-1")}, 0},
      // "+1" on a gate that sets power to 1, met at power 4: the first loss most players met.
      {"a setting gate with a plus that lowers", {gate("A", 10, 2, 1, false, "+1")}, 1},
      {"the same gate shown as the value it sets", {gate("A", 10, 2, 1, false, "=1")}, 0},
      {"a setting gate with a plus that raises", {gate("A", 10, 2, 6, false, "+6")}, 0},
      // Power 4, or 6 after the first row's other gate: setting 5 lowers it for one player.
      {"a plus that lowers after one choice",
       {gate("A", 10, 2, 6, false, "=6"), gate("B", 10, 0, 0.5f, true, "+5"), gate("C", 20, 2, 5, false, "+5")}, 1},
      {"one stat on two scales", {gate("A", 10, 0, 0.5f, true, "+5"), gate("B", 20, 0, 0.5f, false, "=50")}, 1},
      {"width in percent of the base, adding and setting",
       {gate("A", 10, 1, 0.5f, true, "+50%"), gate("B", 20, 1, -0.3f, true, "-30%"), gate("C", 30, 1, 0.75f, false, "=75%")}, 0},
      {"one stat in percent and as a bare number", {gate("A", 10, 1, 0.5f, true, "+50%"), gate("B", 20, 1, 0.6f, true, "+60")}, 1},
      {"a decimal on a gate", {gate("A", 10, 1, 0.75f, false, "=7.5")}, 1},
      {"a value that is not a number", {gate("A", 10, 1, 0.5f, true, "+five")}, 1},
      {"a number with something else after it", {gate("A", 10, 1, 0.5f, true, "+50px")}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = GateSignProblems(6, c.gates, start);
    EXPECT_EQ(found.size(), c.problems) << c.what << (found.empty() ? "" : ": " + found[0]);
    for (const std::string& p : found) EXPECT_EQ(p.rfind("level 6: ", 0), 0u) << p;
  }
}

TEST(StatsWorth, PrefersEveryImprovement) {
  const ShootingStats base{1, 1, 1};
  EXPECT_GT(StatsWorth({1, 1.5f, 1}), StatsWorth(base));
  EXPECT_GT(StatsWorth({2, 1, 1}), StatsWorth(base));
  EXPECT_GT(StatsWorth({1, 1, 2}), StatsWorth(base));
  EXPECT_LT(StatsWorth({0.75f, 1, 1}), StatsWorth(base));
}

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("levelcheck-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Resources" / "Levels");
    std::filesystem::create_directories(dir_ / "Resources" / "Templates");
    // A finish line kept as a template of its own, placed by the level.
    std::ofstream(dir_ / "Resources" / "Templates" / "Line.json")
        << R"({"name": "Line", "position": [0, 0, 5], "components": [{"type": "FinishController"}]})";
    eng::SetContentRoot(dir_.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    eng::SetContentRoot("");
  }
  void Write(const std::string& text) { std::ofstream(dir_ / "Resources" / "Levels" / "Level1.json") << text; }
  std::filesystem::path dir_;
};

TEST_F(LayoutFixture, FindsPairsButtonsAndTheFinishInWorldPlace) {
  // The finish comes through a template placed at z 90 (its own z of 5 is replaced).
  Write(R"({"name": "Level1", "components": [{"type": "Level"}], "children": [
    {"name": "Gates2", "position": [0, 0, 60], "children": [
      {"name": "Right", "position": [1.5, 0, 0], "components": [{"type": "DoorController", "doorType": "Power_Smasher", "changeVal": 2}]},
      {"name": "Left", "position": [-1.5, 0, 0], "components": [{"type": "DoorController", "doorType": "Width_Smasher", "changeVal": -0.5, "addition": false}]}]},
    {"name": "Gates1", "position": [0, 0, 20], "children": [
      {"name": "Left", "position": [-1.5, 0, 0], "components": [{"type": "DoorController"}]},
      {"name": "Right", "position": [1.5, 0, 0], "components": [{"type": "DoorController", "doorType": "Width_Smasher"}]}]},
    {"name": "Sweeper1", "position": [0, 0, 40], "children": [
      {"name": "Button", "position": [-1, 0, 0], "components": [{"type": "ObstacleButtonController"}]}]},
    {"template": "Templates/Line", "name": "Finish", "position": [0, 0, 90]}]})");
  LevelLayout l;
  std::string error;
  ASSERT_TRUE(ReadLevelLayout(1, l, error)) << error;
  EXPECT_FLOAT_EQ(l.finishZ, 90);
  ASSERT_EQ(l.gates.size(), 2u);
  EXPECT_FLOAT_EQ(l.gates[0].z, 20);  // in track order, whatever the file order
  EXPECT_EQ(l.gates[0].left.doorType, 0);
  EXPECT_FLOAT_EQ(l.gates[0].left.changeVal, 1);  // the component's defaults
  EXPECT_TRUE(l.gates[0].left.addition);
  EXPECT_FLOAT_EQ(l.gates[1].left.x, -1.5f);  // sides by position, not by file order
  EXPECT_EQ(l.gates[1].left.doorType, 1);
  EXPECT_FALSE(l.gates[1].left.addition);
  EXPECT_EQ(l.gates[1].right.doorType, 2);
  ASSERT_EQ(l.buttonZ.size(), 1u);
  EXPECT_FLOAT_EQ(l.buttonZ[0], 40);
  EXPECT_FLOAT_EQ(l.buttonX[0], -1);
}

TEST_F(LayoutFixture, ALevelWithoutAFinishIsRefused) {
  Write(R"({"name": "Level1", "children": []})");
  LevelLayout l;
  std::string error;
  EXPECT_FALSE(ReadLevelLayout(1, l, error));
  EXPECT_NE(error.find("finish"), std::string::npos) << error;
  EXPECT_FALSE(ReadLevelLayout(2, l, error));
  EXPECT_NE(error.find("Levels/Level2"), std::string::npos) << error;
}

// A person wants what the best policy wants, a reaction time later and a little off target.
TEST(Person, ReactsLateAndAimsNearTheBetterGate) {
  LevelLayout layout;
  layout.finishZ = 100;
  GatePair pair;
  pair.z = 20;
  pair.left = {-1.55f, 2, 2.0f, true};   // power +2: the better gate
  pair.right = {1.55f, 1, -0.5f, true};  // width -0.5
  layout.gates.push_back(pair);
  PersonTraits traits;
  auto person = MakePerson(3, traits);
  auto best = MakeBetterGate();
  SteeringView v;
  v.layout = &layout;
  v.playerZ = 0;
  int early = 0, aimed = 0;
  for (int f = 0; f < 120; ++f) {
    v.time = f / 60.0;
    v.playerZ = 8.0f * float(v.time);
    const std::optional<float> t = person->TargetX(v);
    if (v.time < traits.reactionSeconds - 1e-9) {
      early += t.has_value();
      continue;
    }
    ASSERT_TRUE(t.has_value()) << v.time;
    // Within four spreads of the best policy's aim (the left gate).
    EXPECT_NEAR(*t, -1.55f, 4 * traits.aimErrorUnits) << v.time;
    aimed += std::fabs(*t + 1.55f) > 1e-4f;
  }
  EXPECT_EQ(early, 0) << "no move before the reaction time has passed";
  EXPECT_GT(aimed, 0) << "the aim is off at least some of the time";
  EXPECT_EQ(*best->TargetX(v), -1.55f);
}

// The curve the check demands, judged on made-up results.
TEST(CurveProblems, HoldsTheCurveAndTheShop) {
  auto levels = [](float first, float last, bool personLosesEarly, int powerCompleteAt) {
    std::vector<LevelRuns> out;
    for (int n = 1; n <= 20; ++n) {
      LevelRuns l;
      l.level = n;
      RunResult best;
      best.outcome = Outcome::Won;
      best.closest = first + (last - first) * float(n - 1) / 19;
      best.prices = {10, n >= powerCompleteAt ? 0.0f : 50.0f, n >= 20 ? 0.0f : 50.0f};
      RunResult person = best;
      person.outcome = (personLosesEarly && n == 4) || n > 17 ? Outcome::Lost : Outcome::Won;
      l.runs = {{"gates", best}, {"person", person}};
      out.push_back(l);
    }
    return out;
  };
  EXPECT_TRUE(CurveProblems(levels(8, 2.8f, false, 16), "gates", "person").empty());
  struct Case {
    float first, last;
    bool personLosesEarly;
    int powerCompleteAt;
    const char* expected;
  } cases[] = {
      {7, 7, false, 16, "level 20: the best policy's closest call"},    // flat
      {5, 2.5f, false, 16, "level 1: the best policy's closest call"},  // hard from the start
      {8, 2.8f, true, 16, "level 4: the person does not win it"},
      {8, 2.8f, false, 10, "level 10: power is already complete"},
  };
  for (const Case& c : cases) {
    const auto problems = CurveProblems(levels(c.first, c.last, c.personLosesEarly, c.powerCompleteAt), "gates", "person");
    bool found = false;
    for (const std::string& p : problems) found = found || p.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << c.expected;
  }
}

// What a level is made of, and what it has that the levels before it did not.
TEST(LevelNovelty, NamesThePiecesAndFindsWhatIsNew) {
  LevelLayout plain;
  plain.finishZ = 200;
  plain.spawnWidth = 6.4f;
  GatePair pair;
  pair.z = 22;
  pair.left = {-1.55f, 2, 1, false};   // power = 1
  pair.right = {1.55f, 0, 0.5f, true};  // speed +
  plain.gates.push_back(pair);
  pair.z = 60;
  plain.gates.push_back(pair);
  plain.obstacles.push_back({false, -2.0f, 40, 1.6f});
  plain.crowdRaiserZ = {50};
  const std::set<std::string> base = LevelFeatures(plain);
  EXPECT_EQ(base, (std::set<std::string>{"gates power= | speed+", "block left", "crowd raisers: 1"}));

  struct Case {
    const char* what;
    std::function<void(LevelLayout&)> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"nothing changed", [](LevelLayout&) {}, {}},
      {"a second block on the other side at the same z",
       [](LevelLayout& l) { l.obstacles.push_back({false, 2.0f, 40, 1.6f}); }, {"block right", "blocks on both sides"}},
      {"two rows of gates close together", [](LevelLayout& l) { l.gates[1].z = 30; }, {"a double row of gates"}},
      {"two rows close, one only setting (the last stretch)",
       [](LevelLayout& l) {
         l.gates[1].z = 30;
         l.gates[1].right.addition = false;
       },
       {"gates power= | speed="}},
      {"a crowd in file raised before the first gates",
       [](LevelLayout& l) {
         l.spawnWidth = 3;
         l.crowdRaiserZ = {10};
       },
       {"a crowd in file", "a crowd raiser before the first gates"}},
      {"sweepers side by side",
       [](LevelLayout& l) {
         l.buttonX = {-1.5f, 1.5f};
         l.buttonZ = {90, 90};
       },
       {"sweeper left", "sweeper right", "sweepers side by side"}},
  };
  for (const Case& c : cases) {
    LevelLayout l = plain;
    c.change(l);
    // Against one level that had the base pieces, and against five of which only the third had
    // them: anything seen in any of the five is not new.
    EXPECT_EQ(NewThings(LevelFeatures(l), {base}), c.expected) << c.what;
    EXPECT_EQ(NewThings(LevelFeatures(l), {{}, {}, base, {}, {}}), c.expected) << c.what;
  }
}

// The levels after the curve, judged on made-up results: one letter per policy (best, centre,
// person), "W" won, "L" lost.
TEST(LateLevelProblems, CentreLosesPersonWinsHalfSomethingNewAndSomethingToBuy) {
  auto levels = [](const std::vector<std::string>& outcomes, bool somethingNew, float lastPrice) {
    std::vector<LevelRuns> out;
    const char* names[] = {"gates", "centre", "person"};
    for (size_t n = 0; n < outcomes.size(); ++n) {
      LevelRuns l;
      l.level = kFirstLateLevel + int(n);
      l.noveltyChecked = true;
      if (somethingNew || n != 1) l.newThings = {"a zigzag of blocks"};
      for (size_t k = 0; k < 3; ++k) {
        RunResult r;
        r.outcome = outcomes[n][k] == 'W' ? Outcome::Won : Outcome::Lost;
        r.prices = {l.level == 50 ? lastPrice : 100.0f, 0, 0};
        l.runs.push_back({names[k], r});
      }
      out.push_back(l);
    }
    return out;
  };
  std::vector<std::string> good(30, "WLW");
  for (size_t n = 0; n < 30; n += 3) good[n] = "WLL";  // the person loses a third of them
  EXPECT_TRUE(LateLevelProblems(levels(good, true, 100), "gates", "person", "centre").empty());
  std::vector<std::string> centreWins = good;
  centreWins[4] = "WWW";
  std::vector<std::string> personLoses(30, "WLL");
  for (size_t n = 0; n < 14; ++n) personLoses[n] = "WLW";
  struct Case {
    std::vector<LevelRuns> levels;
    const char* expected;
  } cases[] = {
      {levels(centreWins, true, 100), "level 25: won by a runner that never steers"},
      {levels(personLoses, true, 100), "the person wins only 14 of the 30 levels"},
      {levels(good, false, 100), "level 22: brings nothing the five levels before it did not have"},
      {levels(good, true, 0), "level 50: the shop has nothing left to sell"},
  };
  for (const Case& c : cases) {
    const auto problems = LateLevelProblems(c.levels, "gates", "person", "centre");
    ASSERT_EQ(problems.size(), 1u) << c.expected;
    EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
  }
}

// Which policies win which level, judged on made-up outcomes: "W" won, "L" lost, one letter per
// policy in the order best, centre, random, person.
TEST(OutcomeProblems, EarlyLevelsForAllLaterOnesLostByOne) {
  auto levels = [](const std::vector<std::string>& outcomes) {
    std::vector<LevelRuns> out;
    const char* names[] = {"gates", "centre", "random", "person"};
    for (size_t n = 0; n < outcomes.size(); ++n) {
      LevelRuns l;
      l.level = int(n) + 1;
      for (size_t k = 0; k < outcomes[n].size(); ++k) {
        RunResult r;
        r.outcome = outcomes[n][k] == 'W' ? Outcome::Won : Outcome::Lost;
        l.runs.push_back({names[k], r});
      }
      out.push_back(l);
    }
    return out;
  };
  const std::vector<std::string> good = {"WWWW", "WWWW", "WWWW", "WLWW", "WWWW", "WLWW", "WLLW", "WWLL"};
  EXPECT_TRUE(OutcomeProblems(levels(good), "gates", true).empty());
  struct Case {
    int level;
    std::string outcomes;
    const char* expected;  // start of the problem; nullptr: none
  } cases[] = {
      {3, "WWLW", "level 3: an early level must be won by every policy"},
      {6, "WWWW", "level 6: every policy wins it"},
      {8, "WWWW", "level 8: every policy wins it"},
      {5, "WWWW", nullptr},  // levels 4 and 5 may be won by all
      {7, "LLLL", "level 7: the best policy (gates) does not win it"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> outcomes = good;
    outcomes[size_t(c.level - 1)] = c.outcomes;
    const auto problems = OutcomeProblems(levels(outcomes), "gates", true);
    if (!c.expected) {
      EXPECT_TRUE(problems.empty()) << "level " << c.level << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    bool found = false;
    for (const std::string& p : problems) found = found || p.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << c.expected;
  }
  // With only some policies played the early and later rules do not apply; the best must still win.
  std::vector<std::string> partial = {"W", "W", "W", "W", "W", "W", "L"};
  const auto problems = OutcomeProblems(levels(partial), "gates", false);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("level 7: the best policy", 0), 0u) << problems[0];
}

// Every run of every policy keeps 80 % of the runner in sight; a run under it is named with the
// moment and what hid the runner.
TEST(RunnerSeenProblems, EveryRunKeeps80PercentInSight) {
  struct Case {
    float leastSeen;
    bool problem;
  } cases[] = {{1.0f, false}, {0.8f, false}, {0.799f, true}, {0.31f, true}, {0.0f, true}};
  for (const Case& c : cases) {
    LevelRuns l;
    l.level = 44;
    RunResult seen, other;
    seen.leastSeen = c.leastSeen;
    seen.leastSeenMoment = "frame 1005 (Running) at x 2.90 z 132.16, hidden most by Enemy/Body/Torso (31 %, opacity 1.00, 0.40 behind)";
    l.runs = {{"gates", other}, {"person", seen}};
    const auto problems = RunnerSeenProblems({l});
    if (!c.problem) {
      EXPECT_TRUE(problems.empty()) << c.leastSeen << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.leastSeen;
    EXPECT_EQ(problems[0].rfind("level 44 (person): only ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("hidden most by Enemy/Body/Torso"), std::string::npos) << problems[0];
  }
}

// A run's result crosses from a child process as text: every field must come back as sent,
// the gates it found wrong too (the check runs its levels in child processes).
TEST(ParallelRuns, AResultSurvivesItsLine) {
  RunResult r;
  r.outcome = Outcome::Lost;
  r.seconds = 12.345678;
  r.kills = 321;
  r.money = 456.75f;
  r.afterShopping = {3, 4, 5, 6.5f};
  r.atEnd = {7, 8, 9, 10.25f};
  r.prices = {11, 0, 13.5f};
  r.leftAtFinish = -1;
  r.closest = 2.875f;
  r.closestAtZ = 229.5f;
  r.speed = 0.5f;
  r.width = 2.44f;
  r.power = 21;
  r.mostEnemies = 99;
  r.leastSeen = 0.4375f;
  r.leastSeenMoment = "frame 360 (Running) at x 1.80 z 46.08, hidden most by Level2/Block1";
  r.error = "content error: Levels/Level3: a field";
  r.gateProblems = {"level 3: Gates1/Left shows \"+1\"", "level 3: Gates2/Right shows \"=5\""};
  RunResult back;
  ASSERT_TRUE(DecodeResult(EncodeResult(r), back));
  EXPECT_EQ(EncodeResult(back), EncodeResult(r));
  EXPECT_EQ(back.outcome, Outcome::Lost);
  EXPECT_EQ(back.kills, 321);
  EXPECT_EQ(back.afterShopping.widthLevel, 5);
  EXPECT_FLOAT_EQ(back.atEnd.money, 10.25f);
  EXPECT_FLOAT_EQ(back.prices.width, 13.5f);
  EXPECT_EQ(back.leftAtFinish, -1);
  EXPECT_FLOAT_EQ(back.closestAtZ, 229.5f);
  EXPECT_EQ(back.mostEnemies, 99);
  EXPECT_FLOAT_EQ(back.leastSeen, 0.4375f);
  EXPECT_EQ(back.leastSeenMoment, r.leastSeenMoment);
  EXPECT_EQ(back.error, r.error);
  EXPECT_EQ(back.gateProblems, r.gateProblems);
  // No gate problems, no error and the runner always seen: none come back either.
  r.gateProblems.clear();
  r.error.clear();
  r.leastSeenMoment.clear();
  ASSERT_TRUE(DecodeResult(EncodeResult(r), back));
  EXPECT_TRUE(back.gateProblems.empty());
  EXPECT_TRUE(back.error.empty());
  EXPECT_TRUE(back.leastSeenMoment.empty());
  // A cut line (a child that died while writing) is no result.
  const std::string line = EncodeResult(r);
  EXPECT_FALSE(DecodeResult(line.substr(0, line.size() / 2), back));
  EXPECT_FALSE(DecodeResult("", back));
}

// Runs in child processes come back in the order given, whichever ends first; a child that
// dies gives a broken run instead of stopping the check.
TEST(ParallelRuns, ResultsInOrderAndADeadChildIsABrokenRun) {
  std::vector<std::function<RunResult()>> work;
  for (int i = 0; i < 7; ++i)
    work.push_back([i] {
      if (i == 4) std::_Exit(3);
      usleep(useconds_t((7 - i) * 20000));  // the first ones end last
      RunResult r;
      r.outcome = Outcome::Won;
      r.kills = i;
      return r;
    });
  for (int jobs : {3, 1}) {
    if (jobs == 1) work[4] = [] { RunResult r; r.outcome = Outcome::Broken; return r; };  // not in this process
    const std::vector<RunResult> results = RunAll(work, jobs);
    ASSERT_EQ(results.size(), work.size());
    for (int i = 0; i < 7; ++i) {
      if (i == 4) {
        EXPECT_EQ(results[4].outcome, Outcome::Broken) << "jobs " << jobs;
        continue;
      }
      EXPECT_EQ(results[size_t(i)].outcome, Outcome::Won) << "jobs " << jobs << ", run " << i;
      EXPECT_EQ(results[size_t(i)].kills, i) << "jobs " << jobs;
    }
  }
}

}  // namespace
}  // namespace levelcheck
