/*
 * Runs small JSON scenes in an engine world and checks the particle groups, the sound manager with
 * its throttles and queue, the music loop and the saved sound switch. Sound is judged by the plays
 * recorded by the world's silent audio output, so what counts is which clips were started and how
 * often. Time moves only when a test steps the world, which lets the throttle cases place requests
 * just inside or just past a window. A restart is a new world over the same data directory: saves
 * carry over, while the play record starts empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioOutput.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/DataDirectory.h"
#include "engine/ui/Button.h"
#include "game/flow/SaveSystem.h"
#include "game/services/ParticleManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundOverlapBlocker.h"
#include "support/UniqueTempDir.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Gives a test its own temporary data directory, a cleared log and a new world. The scene is left
// to the test, since some need to act before the first frame.
struct ServicesTest : ::testing::Test {
  std::unique_ptr<eng::World> world;
  fs::path dir;
  void SetUp() override {
    dir = testsupport::MakeUniqueTempDir("services");
    eng::SetDataDirectory(dir.string());
    eng::SetLogEcho(false);
    eng::ClearLog();
    // The timer is static and outlives a world, so a sound at the end of one test would otherwise
    // make the first request of the next one be refused.
    SoundOverlapBlocker::_timer = 0;
    world = std::make_unique<eng::World>();
  }
  void TearDown() override {
    // The world goes first, so that its components are gone before the directory they save to is
    // removed.
    world.reset();
    fs::remove_all(dir);
  }
  // Loads a scene and runs one frame, so tests begin with components that have had their first
  // update. The ASSERT leaves just this helper: after a failed load the test itself runs on.
  void Load(const std::string& text) {
    ASSERT_GT(eng::LoadSceneText(*world, text, "scene.json"), 0);
    world->Step(1.0f / 60);
  }
  // Plays since the current world was made; it falls back to 0 when a test replaces the world.
  int Plays() { return world->Get<eng::AudioOutput>().silent()->playCount(); }
};

// Five groups of which two register: All and One are taken, Empty is skipped, and the second All
// ends registration, so AfterTheRepeat is missing although it is valid itself. All and One share
// the same three systems.
const char* kParticles = R"({"objects": [
  {"name": "Particles", "components": [{"type": "ParticleManager", "particles": [
     {"tag": "All", "particles": ["../FxA", "../FxB", "../FxC"]},
     {"tag": "One", "chooseRandomOne": true, "particles": ["../FxA", "../FxB", "../FxC"]},
     {"tag": "Empty", "particles": []},
     {"tag": "All", "particles": ["../FxA"]},
     {"tag": "AfterTheRepeat", "particles": ["../FxA"]}]}]},
  {"name": "FxA", "components": [{"type": "ParticleSystem"}]},
  {"name": "FxB", "components": [{"type": "ParticleSystem"}]},
  {"name": "FxC", "components": [{"type": "ParticleSystem"}]}]})";

}  // namespace

TEST_F(ServicesTest, ParticleGroupsPlayWholeOrOneAtRandom) {
  Load(kParticles);
  ParticleManager* pm = ParticleManager::Instance;
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->particlePool.size(), 2u) << "empty groups skipped; registration stops at a repeated tag";
  EXPECT_FALSE(pm->particlePool.count("AfterTheRepeat"));
  EXPECT_EQ(std::count_if(eng::LogLines().begin(), eng::LogLines().end(),
                          [](const std::string& l) { return l.find("used twice") != std::string::npos; }),
            1);
  eng::ParticleSystem* fx[3] = {world->Find("FxA")->GetComponent<eng::ParticleSystem>(),
                                world->Find("FxB")->GetComponent<eng::ParticleSystem>(),
                                world->Find("FxC")->GetComponent<eng::ParticleSystem>()};

  // Neither an unknown tag nor a skipped group may start a system.
  pm->Play("Nothing", {1, 2, 3});
  pm->Play("Empty", {1, 2, 3});
  for (auto* s : fx) EXPECT_FALSE(s->isPlaying());

  // The third argument is a rotation in Euler degrees. It is compared as an angle between
  // quaternions, with a small tolerance for rounding.
  pm->Play("All", {4, 0, 9}, {-90, 0, 0});
  for (auto* s : fx) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->transform().position(), (eng::Vec3{4, 0, 9}));
    EXPECT_LT(eng::Angle(s->transform().rotation(), eng::Quat::Euler({-90, 0, 0})), 0.01f);
  }

  int picked[3] = {0, 0, 0};
  for (int i = 0; i < 600; ++i) {
    // The x of each draw is new (100, 101, ...), so a system found there was moved by this draw
    // and not by an earlier one.
    pm->Play("One", {float(i + 100), 0, 0});
    int moved = 0;
    for (int k = 0; k < 3; ++k)
      if (fx[k]->transform().position().x == float(i + 100)) {
        ++picked[k];
        ++moved;
      }
    ASSERT_EQ(moved, 1) << "exactly one system is touched";
  }
  // 600 draws over three systems give about 200 each. The floor of 150 is over four standard
  // deviations (about 11.5) below that, so an even draw practically never fails here.
  for (int k = 0; k < 3; ++k) EXPECT_GT(picked[k], 150);

  eng::GameObject* parent = world->CreateObject("Holder");
  // Playing with a parent moves the systems under that object. The reset has to undo this, as well
  // as the scale changed below, so that a later play starts from a known state.
  pm->Play("All", {0, 1, 0}, &parent->transform());
  EXPECT_EQ(&fx[0]->transform().parent()->gameObject(), parent);
  fx[1]->transform().SetLocalScale({3, 3, 3});
  pm->ResetParicles();
  for (auto* s : fx) {
    EXPECT_EQ(&s->transform().parent()->gameObject(), &pm->gameObject());
    EXPECT_FALSE(s->isEmitting());
    EXPECT_EQ(s->transform().localScale(), (eng::Vec3{1, 1, 1}));
  }
}

// An effect played under an object of the level goes with it when the level is torn down
// before the effects are reset: the groups keep no freed system, and what is left still plays.
TEST_F(ServicesTest, EffectsThatWentWithTheirLevelAreLeftOut) {
  Load(kParticles);
  ParticleManager* pm = ParticleManager::Instance;
  ASSERT_NE(pm, nullptr);
  eng::ParticleSystem* kept = world->Find("FxB")->GetComponent<eng::ParticleSystem>();
  // The id is kept instead of a pointer because the object is about to be destroyed; resolving an
  // id that is gone gives null.
  const eng::ObjectId fxA = world->Find("FxA")->id();
  eng::GameObject* level = world->CreateObject("Level");
  pm->Play("All", {0, 1, 0}, &level->transform());
  // All three systems hang under the level now. Moving this one back to the manager first lets it
  // survive the level, leaving a group with one live system and two gone.
  kept->transform().SetParent(&pm->transform(), true);
  world->Destroy(level);
  world->Step(1.0f / 60);
  ASSERT_EQ(world->Resolve(fxA), nullptr) << "the case needs the effects under the level gone with it";
  // Stopped here so that isPlaying below can only come from the next Play.
  kept->Stop(true);

  pm->Play("All", {5, 0, 0});
  EXPECT_TRUE(kept->isPlaying());
  EXPECT_EQ(kept->transform().position(), (eng::Vec3{5, 0, 0}));
  int hits = 0;
  // The group still draws among three entries, so the survivor is hit about 20 times in 60. Zero
  // or 60 hits would mean that the draw is stuck or that the gone entries were dropped.
  for (int i = 0; i < 60; ++i) {
    pm->Play("One", {float(i + 100), 0, 0});
    hits += kept->transform().position().x == float(i + 100);
  }
  EXPECT_GT(hits, 0);
  EXPECT_LT(hits, 60) << "the gone ones are still drawn, and then play nothing";
  // Clearing and resetting also walk groups that contain gone systems, and must still reach the
  // one that is left.
  pm->ClearAll();
  EXPECT_FALSE(kept->isEmitting());
  pm->ResetParicles();
  EXPECT_EQ(&kept->transform().parent()->gameObject(), &pm->gameObject());
}

namespace {
// None of these tags has ownThrottle, so they share one window. Of the clip names, pop and click
// get samples while pop2 and pop3 do not.
const char* kSounds = R"({"objects": [
  {"name": "Sound", "components": [
     {"type": "AudioSource"},
     {"type": "SoundOverlapBlocker"},
     {"type": "SoundManager", "sounds": [
       {"tag": "OnEnemyDied", "clip": [{"name": "pop"}, {"name": "pop2"}, {"name": "pop3"}], "audioSource": "."},
       {"tag": "ButtonClick", "clip": [{"name": "click"}], "audioSource": "."},
       {"tag": "Silent", "clip": [], "audioSource": "."}]}]}]})";
}

TEST_F(ServicesTest, OneSoundPerThrottleWindowSharedByAllTags) {
  Load(kSounds);
  SoundManager* sm = SoundManager::Instance;
  ASSERT_NE(sm, nullptr);
  EXPECT_TRUE(sm->isSoundOn()) << "no saved switch: sounds on";
  for (int i = 0; i < 20; ++i) sm->Play("OnEnemyDied");
  EXPECT_EQ(Plays(), 1);
  // 0.03 s is inside the window; the second step brings the total to 0.06 s, which is past it.
  world->Step(0.03f);
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 1) << "a click inside the window is refused";
  world->Step(0.03f);
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 2);

  // Unknown tags leave the throttle free; an empty clip list still takes it.
  world->Step(0.1f);
  sm->Play("NoSuchTag");
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 3);
  world->Step(0.1f);
  // Silent has no clip to play but takes the throttle, so the click right after it is refused and
  // the count stays at 3.
  sm->Play("Silent");
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 3);

  // Time scale 0 holds the throttle.
  world->time().timeScale = 0;
  // One second of steps would free the throttle taken by Silent many times over, but at time scale
  // 0 none of it counts.
  for (int i = 0; i < 10; ++i) world->Step(0.1f);
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 3);
}

// The clips are made in the frames after the first, not with the scene (a clip played sooner
// is made at that play: AudioTest covers it).
TEST_F(ServicesTest, ClipsAreMadeAfterTheFirstFrame) {
  // Loaded without the helper, which would already have run the first frame.
  ASSERT_GT(eng::LoadSceneText(*world, kSounds, "scene.json"), 0);
  SoundManager* sm = SoundManager::Instance;
  auto made = [&] {
    int n = 0;
    for (auto& [tag, clips] : sm->clipPool)
      for (const eng::AudioClip& c : clips) n += c.hasSamples();
    return n;
  };
  world->Step(1.0f / 60);
  EXPECT_EQ(made(), 0) << "nothing made before the first frame is out";
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60);
  EXPECT_EQ(made(), 2) << "pop and click; the unknown names have no sound";
  // Names without a sound must leave the work queue too, not wait in it for ever.
  EXPECT_EQ(world->slicedWork().pending(), 0u);
}

TEST_F(ServicesTest, TheSoundSwitchPersistsAndFreesTheThrottle) {
  Load(kSounds);
  SoundManager::Instance->SoundOnOff(false);
  SoundManager::Instance->Play("ButtonClick");
  EXPECT_EQ(Plays(), 0);
  // A request made while the sound is off must not start a window, or the first sound after
  // switching on could be refused.
  EXPECT_LE(SoundOverlapBlocker::_timer, 0.0f);
  // The default passed is the opposite of the expected value, so false can only have come from the
  // save.
  EXPECT_FALSE(SaveSystem<bool>::Load("sound", true));
  world = std::make_unique<eng::World>();  // a restart
  Load(kSounds);
  EXPECT_FALSE(SoundManager::Instance->isSoundOn());
}

TEST_F(ServicesTest, TheMusicFollowsTheSwitchAndStartsAgainOnANewDevice) {
  Load(R"({"objects": [
    {"name": "Sound", "components": [{"type": "AudioSource"}, {"type": "SoundOverlapBlocker"},
       {"type": "SoundManager", "sounds": []}],
     "children": [{"name": "Music", "components": [
       {"type": "AudioSource", "clip": {"name": "music"}, "volume": 0.3, "loop": true},
       {"type": "MusicLoop", "source": "."}]}]}]})");
  // Counts starts of the music, not what is running now: a stopped loop stays in the record, which
  // is why the count holds at 1 while the switch is off.
  auto loops = [&] {
    int n = 0;
    for (const auto& p : world->Get<eng::AudioOutput>().silent()->plays()) n += p.looping && p.clip == "music";
    return n;
  };
  auto frames = [&](int n) { for (int i = 0; i < n; ++i) world->Step(1.0f / 60); };
  EXPECT_EQ(loops(), 1) << "the music starts with the game";
  frames(30);
  EXPECT_EQ(loops(), 1) << "started once, not every frame";
  SoundManager::Instance->SoundOnOff(false);
  frames(2);
  EXPECT_EQ(world->Get<eng::AudioOutput>().silent()->stopped().size(), 1u) << "the switch stops it";
  frames(30);
  EXPECT_EQ(loops(), 1);
  SoundManager::Instance->SoundOnOff(true);
  frames(2);
  EXPECT_EQ(loops(), 2) << "and starts it again";
  // Installing an output replaces the record as well, so the count drops from 2 to 0 and the 1
  // below is a new start on the new device.
  world->Get<eng::AudioOutput>().Install(nullptr);  // the device the first touch brings
  frames(2);
  EXPECT_EQ(loops(), 1) << "the new device plays it too";
  frames(30);
  EXPECT_EQ(loops(), 1);

  // A restart with the switch saved off: no music at all.
  SoundManager::Instance->SoundOnOff(false);
  world = std::make_unique<eng::World>();
  Load(R"({"objects": [
    {"name": "Sound", "components": [{"type": "SoundManager", "sounds": []}],
     "children": [{"name": "Music", "components": [
       {"type": "AudioSource", "clip": {"name": "music"}, "loop": true}, {"type": "MusicLoop", "source": "."}]}]}]})");
  frames(10);
  EXPECT_EQ(loops(), 0);
}

// The HUD's switch as the scene has it: two icons, each a button bound to SoundOnOff with the
// value that turns the sound the other way; the icon shown follows the saved state.
TEST_F(ServicesTest, TheHudSwitchShowsTheStateAndSavesIt) {
  const std::string scene = R"({"objects": [
    {"name": "Sound", "components": [{"type": "AudioSource"}, {"type": "SoundOverlapBlocker"},
       {"type": "SoundManager", "sounds": [{"tag": "ButtonClick", "clip": [{"name": "click"}], "audioSource": "."}]}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "SoundSwitch", "onIcon": "On", "offIcon": "Off"}],
       "children": [
        {"name": "On", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
          {"type": "Button", "onClick": [{"target": "/Sound", "method": "SoundOnOff", "argument": false}]}]},
        {"name": "Off", "active": false, "components": [{"type": "RectTransform"}, {"type": "UIImage"},
          {"type": "Button", "onClick": [{"target": "/Sound", "method": "SoundOnOff", "argument": true}]}]}]}]}]})";
  // Looks the icon up again at each call, because the objects change when the world is replaced.
  // The hidden icon has to be found by its path too.
  auto icon = [&](const char* name) { return world->Find(std::string("Hud/Switch/") + name); };
  Load(scene);
  EXPECT_TRUE(icon("On")->activeSelf());
  EXPECT_FALSE(icon("Off")->activeSelf());

  icon("On")->GetComponent<eng::Button>()->Click();
  EXPECT_FALSE(SoundManager::Instance->isSoundOn());
  EXPECT_FALSE(SaveSystem<bool>::Load("sound", true));
  // The manager's state and the save are checked right after the click; the icons are given a
  // frame to follow.
  world->Step(1.0f / 60);
  EXPECT_FALSE(icon("On")->activeSelf());
  EXPECT_TRUE(icon("Off")->activeSelf());

  world = std::make_unique<eng::World>();  // a restart: the saved "off" comes back, icon too
  Load(scene);
  EXPECT_FALSE(SoundManager::Instance->isSoundOn());
  EXPECT_TRUE(icon("Off")->activeSelf());
  EXPECT_FALSE(icon("On")->activeSelf());
  icon("Off")->GetComponent<eng::Button>()->Click();
  EXPECT_TRUE(SoundManager::Instance->isSoundOn());
  EXPECT_TRUE(SaveSystem<bool>::Load("sound", false));
  // The log is not cleared between the two worlds, so this covers loading and clicking in both.
  for (const std::string& line : eng::LogLines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

TEST_F(ServicesTest, ClipsArePickedEvenly) {
  Load(kSounds);
  std::map<std::string, int> heard;
  // A step of 0.06 s outlasts the window, so all 300 requests play, about 100 per clip. The floor
  // of 60 is nearly five standard deviations below that. Clips without samples are recorded by
  // name as well.
  for (int i = 0; i < 300; ++i) {
    SoundManager::Instance->Play("OnEnemyDied");
    world->Step(0.06f);
  }
  for (auto& p : world->Get<eng::AudioOutput>().silent()->plays()) ++heard[p.clip];
  ASSERT_EQ(heard.size(), 3u);
  for (auto& [clip, n] : heard) EXPECT_GT(n, 60) << clip;
}

TEST_F(ServicesTest, AMomentsSoundWaitsForTheThrottleInsteadOfBeingLost) {
  Load(kSounds);
  SoundManager* sm = SoundManager::Instance;
  auto clips = [&] {
    std::vector<std::string> out;
    for (auto& p : world->Get<eng::AudioOutput>().silent()->plays()) out.push_back(p.clip);
    return out;
  };
  sm->Play("OnEnemyDied");       // a kill takes the throttle...
  sm->PlaySoon("ButtonClick");   // ...and a purchase in the same frame waits for it
  sm->PlaySoon("NoSuchTag");     // unknown: never queued
  EXPECT_EQ(clips().size(), 1u);
  EXPECT_EQ(sm->PendingCount(), 1u);
  world->Step(0.02f);
  EXPECT_EQ(clips().size(), 1u) << "still inside the window";
  // This brings the time since the kill to 0.06 s. The further short frame gives the queue a turn
  // after the throttle has become free, whichever of the two is updated first.
  world->Step(0.04f);
  world->Step(0.01f);
  ASSERT_EQ(clips().size(), 2u);
  EXPECT_EQ(clips()[1], "click");
  EXPECT_EQ(sm->PendingCount(), 0u);

  // A queue longer than it holds keeps the newest; the switch off drops what waits.
  world->Step(0.1f);
  sm->Play("OnEnemyDied");
  for (int i = 0; i < 6; ++i) sm->PlaySoon("ButtonClick");
  EXPECT_EQ(sm->PendingCount(), 4u);
  sm->SoundOnOff(false);
  for (int i = 0; i < 10; ++i) world->Step(0.06f);
  // The three plays are the first kill, the queued click and the second kill. The four waiting
  // clicks were dropped by the switch and do not come back when it is turned on again.
  EXPECT_EQ(clips().size(), 3u);
  sm->SoundOnOff(true);
  sm->PlaySoon("ButtonClick");  // a free throttle: at once
  EXPECT_EQ(clips().size(), 4u);
}

TEST_F(ServicesTest, ASoundWithItsOwnThrottleNeverTakesAKillsTurn) {
  Load(R"({"objects": [
    {"name": "Sound", "components": [
       {"type": "AudioSource"},
       {"type": "SoundOverlapBlocker"},
       {"type": "SoundManager", "sounds": [
         {"tag": "OnEnemyDied", "clip": [{"name": "pop"}], "audioSource": "."},
         {"tag": "ButtonClick", "clip": [{"name": "click"}], "audioSource": "."},
         {"tag": "CoinLanded", "clip": [{"name": "tick"}], "audioSource": ".", "ownThrottle": true},
         {"tag": "GateGood", "clip": [{"name": "chime"}], "audioSource": ".", "ownThrottle": true}]}]}]})");
  SoundManager* sm = SoundManager::Instance;
  auto heard = [&](const char* clip) {
    int n = 0;
    for (auto& p : world->Get<eng::AudioOutput>().silent()->plays()) n += p.clip == clip;
    return n;
  };
  sm->Play("CoinLanded");
  sm->Play("OnEnemyDied");  // a coin's tick does not hold the kill's throttle
  sm->Play("GateGood");     // nor one another's
  EXPECT_EQ(heard("tick"), 1);
  EXPECT_EQ(heard("pop"), 1);
  EXPECT_EQ(heard("chime"), 1);
  sm->Play("CoinLanded");  // its own window is taken
  sm->Play("OnEnemyDied");  // and kills still share theirs, with the purchase
  sm->Play("ButtonClick");
  // One tick and one pop from before: the second tick meets its own window, and both the second
  // kill and the click meet the window of the first kill.
  EXPECT_EQ(heard("tick") + heard("pop") + heard("click"), 2);
  world->Step(0.03f);
  sm->Play("CoinLanded");
  EXPECT_EQ(heard("tick"), 1) << "inside its own 0.05 s";
  world->Step(0.03f);
  sm->Play("CoinLanded");
  EXPECT_EQ(heard("tick"), 2);

  // A moment's sound waits only for its own throttle, not for a kill.
  world->Step(0.1f);
  sm->Play("OnEnemyDied");
  sm->PlaySoon("GateGood");
  EXPECT_EQ(heard("chime"), 2);
  EXPECT_EQ(sm->PendingCount(), 0u);

  // Three kills were asked for: the first and the last played, and the middle one was refused. A
  // refusal is put down to the tag that holds the throttle, here OnEnemyDied itself, so CoinLanded
  // stays at 0.
  const auto& kills = sm->requestCounts().at("OnEnemyDied");
  EXPECT_EQ(kills.asked, 3);
  EXPECT_EQ(kills.played, 2);
  EXPECT_EQ(kills.refusedBy.at("OnEnemyDied"), 1);
  EXPECT_EQ(kills.refusedBy.at("CoinLanded"), 0);
}

TEST_F(ServicesTest, TheThrottleFreesAfterFramesTotallingItsWindow) {
  // Before any frame the throttle is free; with 0.025 s frames the second frame frees it.
  ASSERT_GT(eng::LoadSceneText(*world, kSounds, "scene.json"), 0);
  SoundManager* sm = SoundManager::Instance;
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 1) << "a request before any frame";
  world->Step(0.025f);
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 1) << "one frame after";
  // Two frames of 0.025 s total exactly 0.05 s, so the throttle must count as free when the time
  // left is zero, not only once it is below.
  world->Step(0.025f);
  sm->Play("ButtonClick");
  EXPECT_EQ(Plays(), 2) << "two frames after";
}
