/*
 * Checks how the game moves between phases, which level template is played for a level number, and
 * what is saved, reported and opened on the way, using real template files in a temporary folder.
 * FlowFixture supplies the world, recorders for the platform's services and a known phase. A level
 * test writes templates, saves the numbers to start from and then calls MakeManager, whose first
 * step already loads a level, so files and saves must be in place before it. Tests that need
 * another first load replace the world and keep the same folder, saves and recorders.
 */
#include <gtest/gtest.h>

#include <set>


#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "game/flow/FinishController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "TestFolders.h"

using namespace game;
using Phase = GameManager::GamePhase;

namespace {

// A content folder of N one-object level templates and a temporary data folder.
struct FlowFixture : ::testing::Test {
  // Declared first and so destroyed last, after the world and the recorders.
  gametest::TestFolders folders{"flow"};
  std::unique_ptr<eng::World> world;
  // Borrowed from recHolder, which owns the recorders; valid from SetUp until the fixture is
  // destroyed.
  eng::PlatformRecorders* rec = nullptr;
  std::unique_ptr<eng::PlatformRecorders> recHolder;

  void SetUp() override {
    world = std::make_unique<eng::World>();
    recHolder = std::make_unique<eng::PlatformRecorders>(eng::Platform::InstallRecorders());
    rec = recHolder.get();
    // The phase and the switch are statics, not part of the world, so a new world alone would not
    // put them back.
    GameManager::SetGamePhase(Phase::Start);
    GameManager::tarvelOn = true;
  }
  // The world goes while the recorders and the folder still exist, so its objects can use both as
  // they are destroyed.
  void TearDown() override { world.reset(); }
  // Writes templates 1 to n, each a single object whose name carries its number for LoadedTemplate
  // to read. Files above n from an earlier call stay on disk. The cache is cleared last, so the
  // next load reads the new files and not prefabs kept from old ones.
  void WriteLevels(int n) {
    for (int i = 1; i <= n; ++i)
      folders.WriteContent("Levels/Level" + std::to_string(i),
                           R"({"name": "Level)" + std::to_string(i) + R"(", "components": [{"type": "Level"}]})");
    eng::ClearPrefabCache();
  }
  // Builds a scene with just the manager and runs its first frame. startLevel is only the scene's
  // own value: a saved lastLevelNum wins over it, which is how the tests choose their level. The
  // manager belongs to the world, so the pointer is dead once a test replaces that.
  LevelManager* MakeManager(int levelCount, int startLevel = 1) {
    eng::LoadSceneText(*world,
                       R"({"name": "LevelManager", "components": [{"type": "LevelManager", "levelCount": )" +
                           std::to_string(levelCount) + R"(, "currentLevelNum": )" + std::to_string(startLevel) + "}]}",
                       "scene.json");
    world->Step(1.0f / 60);  // first run: loads the first level
    return LevelManager::Instance;
  }
  // Reads the template number from the name of the root object, "Level12" giving 12, or returns 0
  // when no level is loaded. The manager's own name also begins with "Level" and must be left out,
  // or stoi would throw on "Manager". A level already marked for destruction is skipped, since it
  // may stay among the roots until the next step.
  int LoadedTemplate() const {
    for (eng::Transform* t : world->roots())
      if (t->gameObject().name().rfind("Level", 0) == 0 && t->gameObject().name() != "LevelManager" &&
          !t->gameObject().destroyPending())
        return std::stoi(t->gameObject().name().substr(5));
    return 0;
  }
};

}  // namespace

TEST_F(FlowFixture, PhaseTable) {
  using Op = void (*)();
  // One call made in phase from, and the phase the game must be in afterwards.
  struct Row {
    Phase from;
    Op op;
    Phase to;
  };
  // A call that does not fit the phase leaves it alone, as PlayerFinished does while Running.
  // Being caught while Finishing counts as a win, while the same call in Running is a loss; once
  // Finished or Failed, the end-of-level calls change nothing more.
  const Row rows[] = {
      {Phase::Start, GameManager::StartToMove, Phase::Running},
      {Phase::Start, GameManager::PlayerCameToFinish, Phase::Start},
      {Phase::Start, GameManager::PlayerFinished, Phase::Start},
      {Phase::Start, GameManager::PlayerFailed, Phase::Start},
      // No crowd in this world: nobody is left to kill, so the finish line is the win.
      {Phase::Running, GameManager::PlayerCameToFinish, Phase::Finished},
      {Phase::Running, GameManager::PlayerFinished, Phase::Running},
      {Phase::Running, GameManager::PlayerFailed, Phase::Failed},
      {Phase::Finishing, GameManager::PlayerCameToFinish, Phase::Finishing},
      {Phase::Finishing, GameManager::PlayerFinished, Phase::Finished},
      {Phase::Finishing, GameManager::PlayerFailed, Phase::Finished},
      {Phase::Finished, GameManager::PlayerFailed, Phase::Finished},
      {Phase::Finished, GameManager::PlayerFinished, Phase::Finished},
      {Phase::Failed, GameManager::PlayerFailed, Phase::Failed},
      {Phase::Failed, GameManager::PlayerCameToFinish, Phase::Failed},
      {Phase::Running, GameManager::ResetGame, Phase::Start},
      {Phase::Failed, GameManager::LevelLoaded, Phase::Start},
  };
  for (const Row& r : rows) {
    // Forces the phase directly, so no row depends on how the one before it ended.
    GameManager::SetGamePhase(r.from);
    r.op();
    EXPECT_EQ(GameManager::GetGamePhase(), r.to) << GameManager::PhaseName(r.from);
  }
}

TEST_F(FlowFixture, FinishLineActsByWhoCrossesItAndThePhase) {
  // The line, and the character's mover (whose X an enemy is pulled to), standing aside.
  ASSERT_EQ(eng::LoadSceneText(*world, R"({"objects": [
    {"name": "Finish", "position": [0, 0, 50], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [12, 4, 1]}, {"type": "FinishController"}]},
    {"name": "Mover", "position": [2, 0, 0], "components": [
       {"type": "Rigidbody", "isKinematic": true}, {"type": "PlayerMovementController", "rb": "."}]}]})",
                                 "scene.json"),
            2);
  // Lets the line and the mover run a first frame before anything crosses.
  world->Step(0.02f);
  struct Row {
    const char* tag;
    Phase before, after;
    bool pulledToTheCharacter;
  };
  const Row rows[] = {
      {"Player", Phase::Running, Phase::Finished, false},  // no crowd here: won at the line
      {"Enemy", Phase::Running, Phase::Failed, true},
      {"Enemy", Phase::Finishing, Phase::Finished, true},
      {"Smasher", Phase::Running, Phase::Running, false},
      {"Untagged", Phase::Running, Phase::Running, false},
  };
  for (const Row& r : rows) {
    GameManager::SetGamePhase(r.before);
    // The crosser is created already inside the line: the trigger is 12 wide, so it reaches from x
    // -6 to 6 at z 50, and x -3 lies within it. One step is then enough for the contact, with no
    // movement to simulate.
    ASSERT_EQ(eng::LoadSceneText(*world, std::string(R"({"name": "Crosser", "tag": ")") + r.tag + R"(",
        "position": [-3, 0, 50], "components": [
          {"type": "BoxCollider", "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true}]})",
                                 "crosser.json"),
              1);
    // The object just loaded is the last of the roots.
    eng::GameObject* crosser = &world->roots().back()->gameObject();
    world->Step(0.02f);
    EXPECT_EQ(GameManager::GetGamePhase(), r.after) << r.tag << " from " << GameManager::PhaseName(r.before);
    for (int i = 0; i < 15; ++i) world->Step(0.02f);  // past the 0.25 s of the pull
    // A pulled enemy ends at the mover's x of 2; the others keep the -3 they were created with.
    EXPECT_NEAR(crosser->transform().position().x, r.pulledToTheCharacter ? 2.0f : -3.0f, 1e-4f) << r.tag;
    // The step after Destroy takes the crosser out of the world, so the next row's object is alone
    // on the line.
    world->Destroy(crosser);
    world->Step(0.02f);
  }
}

TEST_F(FlowFixture, EndOfLevelActionsRunOnce) {
  GameManager::SetGamePhase(Phase::Running);
  GameManager::PlayerFailed();
  // The second call finds the phase already Failed, so the event, the haptic and the log line must
  // each still count one.
  GameManager::PlayerFailed();
  int failed = 0;
  for (auto& e : rec->analytics.events) failed += e.name == "LevelFailed";
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::Failure), 1);
  EXPECT_EQ(std::count(eng::LogLines().begin(), eng::LogLines().end(), "Failed"), 1);
  // The default of -1 cannot be a level number, so getting it back means the key was never
  // written.
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", -1), -1) << "nothing is saved on failure";
}

TEST_F(FlowFixture, ReachedWhileFinishingWinsWithTheLevelPayload) {
  // Level 12 played on template 3: with one template configured, every level above it
  // replays the template saved last.
  WriteLevels(3);
  SaveSystem<int32_t>::Save("lastLevelNum", 12);
  SaveSystem<int32_t>::Save("lastLoadedLevelNum", 3);
  LevelManager* lm = MakeManager(1);
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->GetLevelNum(), 12);
  ASSERT_EQ(lm->GetLastPlayedLevelNum(), 3);
  // The first load has reported an event of its own; without this the count of one below would not
  // hold.
  rec->analytics.events.clear();
  GameManager::SetGamePhase(Phase::Finishing);
  // Being caught while Finishing takes the winning path, so the next level, 13, is saved and the
  // success haptic plays.
  GameManager::PlayerFailed();
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Finished);
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), 13);
  ASSERT_EQ(rec->analytics.events.size(), 1u);
  EXPECT_EQ(rec->analytics.events[0].name, "LevelCompleted");
  // The second key is built from the level number, 12, and its value is the template played, 3;
  // the two differ here so that a mix-up would show.
  EXPECT_EQ(rec->analytics.events[0].params,
            (eng::AnalyticsParams{{"Level", 12}, {"12 Level_Orj:", 3}}));
  EXPECT_EQ(rec->publisherAnalytics.reports.back(), "LevelCompleted 12");
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::Success), 1);
}

TEST_F(FlowFixture, WithoutTheSwitchNoPublisherCallsButEngineEventsStay) {
  // Silences the publisher's reports alone: LevelLoaded and PlayerFailed still record one engine
  // event each, which makes the two counted below.
  GameManager::tarvelOn = false;
  GameManager::LevelLoaded();
  GameManager::SetGamePhase(Phase::Running);
  GameManager::PlayerFailed();
  EXPECT_TRUE(rec->publisherAnalytics.reports.empty());
  EXPECT_EQ(rec->analytics.events.size(), 2u);
}

TEST_F(FlowFixture, ResetDuringARunRestoresTimeScaleAndPhase) {
  // A scale of 0 stands for a paused game; left in place, it would hold the next run still.
  world->time().timeScale = 0;
  GameManager::SetGamePhase(Phase::Running);
  GameManager::ResetGame();
  EXPECT_EQ(world->time().timeScale, 1.0f);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start);
}

TEST_F(FlowFixture, FreshStartLoadsLevelOneAndSavesTheTemplate) {
  WriteLevels(20);
  LevelManager* lm = MakeManager(20);
  EXPECT_EQ(lm->GetLevelNum(), 1);
  EXPECT_EQ(LoadedTemplate(), 1);
  EXPECT_EQ(lm->TemplatePath(1), "Levels/Level1");
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLoadedLevelNum", 0), 1);
  EXPECT_EQ(rec->analytics.events.back().name, "LevelLoad");
  EXPECT_EQ(std::count(eng::LogLines().begin(), eng::LogLines().end(), "loaded"), 1);
  EXPECT_FALSE(lm->isThisLastLevel());
}

TEST_F(FlowFixture, TheFirstLoadRunsNoResetAndEveryLaterOneDoes) {
  WriteLevels(3);
  // The time scale is the witness: a reset sets it back to 1.
  world->time().timeScale = 0.5f;
  LevelManager* lm = MakeManager(3);
  ASSERT_EQ(LoadedTemplate(), 1);
  EXPECT_EQ(world->time().timeScale, 0.5f) << "the first load reset the game";
  // Set to 0.5 again before each load, because the reset under test leaves it at 1 and the second
  // load would otherwise pass without one.
  for (void (LevelManager::*load)() : {&LevelManager::NextLevel, &LevelManager::RestartLevel}) {
    world->time().timeScale = 0.5f;
    (lm->*load)();
    EXPECT_EQ(world->time().timeScale, 1.0f) << "a later load ran no reset";
  }
}

TEST_F(FlowFixture, TemplateMapping) {
  WriteLevels(20);
  // Up to the template count, the level number is itself the template number.
  SaveSystem<int32_t>::Save("lastLevelNum", 7);
  EXPECT_EQ(MakeManager(20)->GetLastPlayedLevelNum(), 7);

  // Level 21 of 20 templates, last played 20: random, never 20; next and restart rules.
  for (int trial = 0; trial < 30; ++trial) {
    world = std::make_unique<eng::World>();
    // Seeded before MakeManager, whose first step makes the draw; the trial number as seed gives
    // varied draws that repeat from run to run.
    world->random().Seed(uint64_t(trial));
    SaveSystem<int32_t>::Save("lastLevelNum", 21);
    SaveSystem<int32_t>::Save("lastLoadedLevelNum", 20);
    LevelManager* lm = MakeManager(20);
    int t = lm->GetLastPlayedLevelNum();
    ASSERT_GE(t, 1);
    // Template 20 was played last and is left out, so the draw can give 1 to 19.
    ASSERT_LE(t, 19);
    EXPECT_EQ(lm->GetLevelNum(), 21);
    lm->RestartLevel();
    EXPECT_EQ(lm->GetLastPlayedLevelNum(), t) << "restart above the count replays the template";
    EXPECT_EQ(lm->GetLevelNum(), 21);
    // The next level draws again and leaves out the template just played, so t cannot come twice
    // running.
    lm->NextLevel();
    EXPECT_EQ(lm->GetLevelNum(), 22);
    EXPECT_NE(lm->GetLastPlayedLevelNum(), t);
    // At level 22 of 20 the answer is no as well, not only below the count.
    EXPECT_FALSE(lm->isThisLastLevel());
  }
}

TEST_F(FlowFixture, OneTemplateIsPlayedForEveryLevelAbove) {
  WriteLevels(1);
  SaveSystem<int32_t>::Save("lastLevelNum", 5);
  // The only template is also the one played last; leaving it out of the draw, as is done with
  // more templates, would leave nothing to draw.
  SaveSystem<int32_t>::Save("lastLoadedLevelNum", 1);
  LevelManager* lm = MakeManager(1);
  EXPECT_EQ(lm->GetLastPlayedLevelNum(), 1);
  lm->NextLevel();
  EXPECT_EQ(lm->GetLastPlayedLevelNum(), 1);
  lm->RestartLevel();
  EXPECT_EQ(lm->GetLastPlayedLevelNum(), 1);
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 1);
}

TEST_F(FlowFixture, AMissingOrBrokenTemplatePlaysTheNearestEarlierOneInstead) {
  // Level 3 of 4: its file missing, truncated, bad UTF-8, a number past a double, or no
  // object at all. Each time template 2 plays, with one line from the manager saying so, and
  // the level keeps its number.
  const char* broken[] = {nullptr, R"({"name": "Level3", "compo)", "{\"name\": \"Level\xff\"}",
                          R"({"name": "Level3", "position": [0, 0, 1e400]})", "[]"};
  for (const char* text : broken) {
    SCOPED_TRACE(text ? text : "(no file)");
    world = std::make_unique<eng::World>();
    // Empties the folder, so nothing of the previous round's Level3 remains.
    std::filesystem::remove_all(folders.resources() / "Levels");
    WriteLevels(4);
    // Removed in every round and written again only when there is a text, so the null entry is the
    // case of a missing file.
    std::filesystem::remove(folders.resources() / "Levels" / "Level3.json");
    if (text) folders.WriteContent("Levels/Level3", text);
    // Needed again, as Level3 has changed since WriteLevels cleared the cache.
    eng::ClearPrefabCache();
    eng::ClearLog();
    SaveSystem<int32_t>::Save("lastLevelNum", 3);
    LevelManager* lm = MakeManager(4);
    world->Step(0.016f);
    EXPECT_EQ(LoadedTemplate(), 2);
    EXPECT_EQ(lm->GetLevelNum(), 3);
    // What is remembered and saved is the template that really played, 2, not the 3 that was
    // wanted.
    EXPECT_EQ(lm->GetLastPlayedLevelNum(), 2);
    EXPECT_NE(lm->GetLevel(), nullptr);
    EXPECT_EQ(SaveSystem<int32_t>::Load("lastLoadedLevelNum", 0), 2);
    EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start);
    int lines = 0;
    for (const std::string& l : eng::LogLines())
      lines += l == "error: no level template at \"Levels/Level3\"; \"Levels/Level2\" plays instead";
    EXPECT_EQ(lines, 1);
    lm->NextLevel();  // and the next level is itself again
    world->Step(0.016f);
    EXPECT_EQ(LoadedTemplate(), 4);
  }
}

// Where templates are fetched when first wanted (the browser), each load asks for the next
// level's template; a missing one is asked for too, and is read once it has arrived.
std::vector<std::string> g_fetchAsks;
// Notes the path and delivers nothing, so a file arrives only when the test writes it. It is a
// plain function with no state of its own, hence the global list.
void RecordFetchAsk(const std::string& path) { g_fetchAsks.push_back(path); }

TEST_F(FlowFixture, EachLoadAsksForTheNextTemplateAndAMissingOneIsReadOnceItArrives) {
  WriteLevels(4);
  std::filesystem::remove(folders.resources() / "Levels" / "Level3.json");
  eng::ClearPrefabCache();
  g_fetchAsks.clear();
  // Set before the manager exists, so that the ask made by its very first load is recorded too.
  eng::SetResourceFetcher(RecordFetchAsk);
  SaveSystem<int32_t>::Save("lastLevelNum", 2);
  LevelManager* lm = MakeManager(4);
  // Template 2 was read from its file and is not asked for; only the one after it is.
  EXPECT_EQ(g_fetchAsks, (std::vector<std::string>{"Levels/Level3"}));

  g_fetchAsks.clear();
  lm->NextLevel();  // level 3 has not arrived: template 2 plays, and 3 is asked for again
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 2);
  // The template wanted now comes first, then the one for the level after it.
  EXPECT_EQ(g_fetchAsks, (std::vector<std::string>{"Levels/Level3", "Levels/Level4"}));

  // The prefab cache is not cleared after this, so the restart below also shows that the earlier
  // miss was not remembered.
  folders.WriteContent("Levels/Level3", R"({"name": "Level3", "components": [{"type": "Level"}]})");
  lm->RestartLevel();
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 3) << "a file that was missing is read once it is there";

  // The last template: any may come next, and only those not at hand are asked for.
  g_fetchAsks.clear();
  eng::ClearPrefabCache();
  lm->NextLevel();
  // Template 4 now plays and cannot be drawn next, which leaves 1 to 3. Clearing the cache put
  // them all out of hand, so each is asked for, although their files exist.
  EXPECT_EQ(g_fetchAsks, (std::vector<std::string>{"Levels/Level1", "Levels/Level2", "Levels/Level3"}));
  // The fetcher is set for the whole engine, not for this world, so it is taken out again at the
  // end.
  eng::SetResourceFetcher(nullptr);
}

TEST_F(FlowFixture, ACountAboveTheFilesFallsBackToTheNearestTemplateThatLoads) {
  WriteLevels(20);
  SaveSystem<int32_t>::Save("lastLevelNum", 21);  // levelCount 25, files 1..20
  // Level 21 is within the count of 25, so template 21 is wanted and no draw is made; its file is
  // missing and 20 stands in.
  LevelManager* lm = MakeManager(25);
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 20);
  EXPECT_EQ(lm->GetLevelNum(), 21);
  lm->RestartLevel();
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 20);

  std::filesystem::remove(folders.resources() / "Levels" / "Level20.json");
  eng::ClearPrefabCache();
  lm->RestartLevel();  // 21 missing, 20 missing too: 19 is the nearest that loads
  world->Step(0.016f);
  EXPECT_EQ(LoadedTemplate(), 19);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start);

  // The first templates missing: the nearest later one stands in.
  for (int i = 1; i <= 3; ++i) std::filesystem::remove(folders.resources() / "Levels" / ("Level" + std::to_string(i) + ".json"));
  eng::ClearPrefabCache();
  SaveSystem<int32_t>::Save("lastLevelNum", 2);
  // A new world makes the manager load for the first time again, from the saved level 2. Templates
  // 2 and 1 are gone, so the search turns upwards, passes 3 and ends at 4.
  world = std::make_unique<eng::World>();
  MakeManager(25);
  EXPECT_EQ(LoadedTemplate(), 4);
  // One template, and a saved template number far past it (replayed above the count): the
  // search starts from the last template, not from the number saved.
  WriteLevels(1);
  SaveSystem<int32_t>::Save("lastLevelNum", 30);
  // Going down from this number one template at a time would take two billion tries; held to the
  // count of 1, the search finds Level1 at once.
  SaveSystem<int32_t>::Save("lastLoadedLevelNum", 2000000000);
  world = std::make_unique<eng::World>();
  MakeManager(1);
  EXPECT_EQ(LoadedTemplate(), 1);
}

// Past the last template, where some are not on hand (a fresh page in the browser), the draw
// takes only those that are; where all are, it draws as the plain rule does.
TEST_F(FlowFixture, PastTheLastTemplateOnlyTemplatesOnHandAreDrawn) {
  WriteLevels(6);
  // Leaves templates 1, 2 and 5 on hand.
  for (int missing : {3, 4, 6}) std::filesystem::remove(folders.resources() / "Levels" / ("Level" + std::to_string(missing) + ".json"));
  eng::ClearPrefabCache();
  std::set<int> drawn;
  for (int trial = 0; trial < 30; ++trial) {
    world = std::make_unique<eng::World>();
    world->random().Seed(uint64_t(trial));
    eng::ClearLog();
    SaveSystem<int32_t>::Save("lastLevelNum", 7);
    // With 2 played last, the first draw can give only 1 or 5; the next one leaves out whichever
    // that was, so 2 can come back. That is why both draws go into the set.
    SaveSystem<int32_t>::Save("lastLoadedLevelNum", 2);
    LevelManager* lm = MakeManager(6);
    drawn.insert(lm->GetLastPlayedLevelNum());
    lm->NextLevel();
    world->Step(0.016f);
    drawn.insert(lm->GetLastPlayedLevelNum());
    EXPECT_EQ(lm->GetLevelNum(), 8);
    // No fallback line may appear: a missing template must be left out of the draw, not drawn and
    // then replaced by a neighbour.
    for (const std::string& l : eng::LogLines()) EXPECT_EQ(l.find("no level template"), std::string::npos) << l;
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 5}));

  WriteLevels(6);
  for (int trial = 0; trial < 10; ++trial) {
    world = std::make_unique<eng::World>();
    world->random().Seed(uint64_t(trial));
    eng::World plain;
    plain.random().Seed(uint64_t(trial));
    int expected;
    // The plain rule, repeated on a second world with the same seed: draw from 1 to 6, the upper
    // bound 7 being excluded, and draw again while the result is the 2 played last. The manager
    // must match it for every seed, so it has to use up random numbers in the same way.
    do expected = plain.random().Range(1, 7);
    while (expected == 2);
    SaveSystem<int32_t>::Save("lastLevelNum", 7);
    SaveSystem<int32_t>::Save("lastLoadedLevelNum", 2);
    EXPECT_EQ(MakeManager(6)->GetLastPlayedLevelNum(), expected) << "seed " << trial;
  }
}

TEST_F(FlowFixture, WhenNoTemplateLoadsTheLoadEndsWithOneLineAndNoLevelEvent) {
  WriteLevels(2);
  // Level 1 loads here while its file still exists. The count of 3 is one more than the files
  // written, so template 3 is missing from the start.
  LevelManager* lm = MakeManager(3);
  for (int i = 1; i <= 2; ++i)
    std::filesystem::remove(folders.resources() / "Levels" / ("Level" + std::to_string(i) + ".json"));
  eng::ClearPrefabCache();
  eng::ClearLog();
  // Level 2 is wanted and nothing can replace it, since the files went and the cache was cleared
  // after level 1 had loaded.
  lm->NextLevel();
  world->Step(0.016f);
  EXPECT_EQ(lm->GetLevel(), nullptr);
  EXPECT_EQ(LoadedTemplate(), 0) << "the old level is gone";
  // A load that fails leaves the last template really played, 1, both in memory and in the save.
  EXPECT_EQ(lm->GetLastPlayedLevelNum(), 1);
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLoadedLevelNum", 0), 1);
  int loads = 0;
  for (auto& e : rec->analytics.events) loads += e.name == "LevelLoad";
  // The one event is from the first load in MakeManager; the failed load adds none.
  EXPECT_EQ(loads, 1);
  int lines = 0;
  for (const std::string& l : eng::LogLines()) lines += l.rfind("error: no level template at \"Levels/Level2\" nor any", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_NE(lm->GetLevelTransform(), nullptr) << "throws still have a parent";
}

TEST_F(FlowFixture, ALevelWithNoFinishLineGetsOneBeyondItsFarthestObject) {
  folders.WriteContent("Templates/FinishLine", R"({"name": "FinishLine", "components": [{"type": "FinishController"}]})");
  // This level has no finish line, and its farthest object is the Gate at z 70.
  folders.WriteContent("Levels/Level1", R"({"name": "Level1", "components": [{"type": "Level"}],
    "children": [{"name": "Gate", "position": [0, 0, 70]}]})");
  // This level brings its own finish line at z 55, through the shared template.
  folders.WriteContent("Levels/Level2", R"({"name": "Level2", "components": [{"type": "Level"}],
    "children": [{"template": "Templates/FinishLine", "position": [0, 0, 55]}]})");
  eng::ClearPrefabCache();
  LevelManager* lm = MakeManager(2);
  auto* finish = lm->GetLevel()->gameObject().GetComponentInChildren<FinishController>();
  ASSERT_NE(finish, nullptr);
  // The added line stands 10 beyond the Gate: 70 + 10 = 80.
  EXPECT_FLOAT_EQ(finish->transform().position().z, 80);
  int lines = 0;
  for (const std::string& l : eng::LogLines())
    lines += l == "content error: Resources/Levels/Level1.json: Level1: FinishController: a level needs a finish line; "
                  "one is placed at z 80";
  EXPECT_EQ(lines, 1);

  eng::ClearLog();
  lm->NextLevel();  // a level with its own finish is left as it is
  world->Step(0.016f);
  // Collects them all, because looking for the first alone would not reveal a second line added
  // beside the level's own.
  std::vector<FinishController*> finishes;
  lm->GetLevel()->gameObject().GetComponentsInChildren(finishes);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FLOAT_EQ(finishes[0]->transform().position().z, 55);
  for (const std::string& l : eng::LogLines()) EXPECT_EQ(l.find("content error"), std::string::npos) << l;
}

TEST_F(FlowFixture, NoTemplatesMeansTheSceneIsTheLevel) {
  // With a count of 0 no template is looked for, yet the load still ends in Start and reports its
  // one event; the template number stays 0.
  LevelManager* lm = MakeManager(0);
  EXPECT_EQ(lm->GetLevel(), nullptr);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Start);
  EXPECT_EQ(rec->analytics.events.size(), 1u);
  EXPECT_EQ(lm->GetLastPlayedLevelNum(), 0);
}

// The store app's links where a store handler can take them (a phone, the desktop's system
// handler), the store's web pages in a browser; the scene's StoreLinks replaces either form.
TEST_F(FlowFixture, StoreLinksByPlatform) {
  // Taken from the platform, so the expected links follow whatever names the build carries.
  const std::string product = eng::Platform::productName(), company = eng::Platform::companyName();
  struct Row {
    const char* platform;
    bool storeApp;
    const char* scene;  // a StoreLinks object, or none
    std::string rateUs, moreGames;
  };
  // The last row uses {company} twice in one link, so replacing just the first of them would fail.
  const Row rows[] = {
      {"desktop or phone", true, nullptr, "market://details?id=" + product, "market://details?q=pname:" + company},
      {"browser", false, nullptr, "https://play.google.com/store/apps/details?id=" + product,
       "https://play.google.com/store/search?q=pub:" + company + "&c=apps"},
      {"browser, links from content", false,
       R"({"name": "StoreLinks", "components": [{"type": "StoreLinks", "rateUsWebUrl": "https://example.org/r/{product}",
           "moreGamesWebUrl": "https://example.org/m/{company}/{company}"}]})",
       "https://example.org/r/" + product, "https://example.org/m/" + company + "/" + company},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.platform);
    // A new world for each row, so that StoreLinks from one row's scene cannot reach the next.
    world = std::make_unique<eng::World>();
    if (row.scene) eng::LoadSceneText(*world, row.scene, "scene.json");
    rec->urlOpener.urls.clear();
    // Makes the recorder answer as a platform with or without a handler for store links, which
    // decides the form when the scene gives no links.
    rec->urlOpener.storeAppLinks = row.storeApp;
    // The order matters to the checks: the rating link is recorded first and the link to more
    // games second.
    GameManager::RateUs();
    GameManager::MoreGames();
    ASSERT_EQ(rec->urlOpener.urls.size(), 2u);
    EXPECT_EQ(rec->urlOpener.urls[0], row.rateUs);
    EXPECT_EQ(rec->urlOpener.urls[1], row.moreGames);
  }
}

TEST_F(FlowFixture, RandomPoints) {

  // The first vector is the centre. Passing true keeps y there, at exactly 2, while x and z may
  // fall anywhere inside the box.
  eng::Box3 box{{1, 2, 3}, {0.5f, 4, 2}};
  for (int i = 0; i < 200; ++i) {
    eng::Vec3 p = GameManager::RandomPointInBounds(box, true);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_TRUE(box.Contains(p));
  }
  // A box of no size holds a single point, so even with y left free the result must equal the
  // centre exactly.
  eng::Box3 point{{4, 5, 6}, {0, 0, 0}};
  EXPECT_EQ(GameManager::RandomPointInBounds(point, false), (eng::Vec3{4, 5, 6}));
}
