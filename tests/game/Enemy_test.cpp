/*
 * Follows an enemy through its life: spawning, chasing, bumping, reaching the player, dying and
 * being used again. Spawn stands in for the pool, and the tests then step the world by known times
 * and compare positions, scales and flags with hand-worked numbers. Contacts are mostly handed
 * straight to OnTriggerEnter, so a test decides who touches whom. Tests that look at money, sound
 * or the death effect call AddManagers before anything dies. The game phase is shared by the whole
 * program, and the base fixture sets it back to Running for each test.
 */
#include <gtest/gtest.h>

#include "CombatTestScene.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/SmasherController.h"
#include "game/economy/MoneyManager.h"
#include "game/services/SoundOverlapBlocker.h"

using namespace game;
using Phase = GameManager::GamePhase;
using combat_test::Load;
using combat_test::PrefabFromJson;

namespace {

// The player at the origin and, on demand, enemies handed out as the pool would.
struct EnemyFixture : combat_test::SceneFixture {
  eng::GameObject* player = nullptr;

  void SetUp() override {
    SceneFixture::SetUp();
    // The timer is static and outlives the world, so a sound from an earlier test could otherwise
    // mute the first one here.
    SoundOverlapBlocker::_timer = 0;
    Load(*world, combat_test::PlayerJson(0));
    player = world->Find("Player");
    world->Step(0.01f);
  }
  // What the pool does: a copy placed at `pos`, then announced.
  EnemyController* Spawn(eng::Vec3 pos, const std::string& fields = "") {
    // The template is parsed anew for each enemy, so the fields of one spawn cannot leak into
    // another.
    eng::GameObject* o = eng::Instantiate(PrefabFromJson("Test/Enemy", combat_test::EnemyJson(fields)), nullptr);
    o->transform().SetPosition(pos);
    auto* e = o->GetComponent<EnemyController>();
    // Must follow the placing, because the spawn reads the position and puts the enemy on the
    // ground there. It also starts the growth from scale 0, which is over after about half a
    // second; tests that need the full size wait 0.6 s.
    e->OnObjectSpawn();
    return e;
  }
  // Death reaches the effects, the money and the sound; these stand in the scene for it, with
  // the blocker that runs the shared sound throttle down between sounds.
  void AddManagers() {
    // The "objects" list puts three separate roots into one load.
    Load(*world, R"({"objects": [
      {"name": "Effects", "components": [{"type": "ParticleManager",
         "particles": [{"tag": "OnEnemyDied", "particles": ["Burst"]}]}],
       "children": [{"name": "Burst", "components": [{"type": "ParticleSystem"}]}]},
      {"name": "Sounds", "components": [{"type": "AudioSource"}, {"type": "SoundOverlapBlocker"},
         {"type": "SoundManager",
         "sounds": [{"tag": "OnEnemyDied", "clip": [{"name": "pop"}], "audioSource": "."}]}]},
      {"name": "Money", "components": [{"type": "MoneyManager", "sendingMoneyInUI": "Particle"}]}]})");
    world->Step(0.01f);
  }
  // Counts from the creation of the world, not from the last call.
  int SoundsPlayed() { return world->Get<eng::AudioOutput>().silent()->playCount(); }
  eng::ParticleSystem* Burst() { return world->Find("Effects/Burst")->GetComponent<eng::ParticleSystem>(); }
  // Searches children too, since an enemy carries its collider itself while a smasher has it on
  // its "Hit" child.
  eng::Collider& ColliderOf(eng::GameObject* o) { return *o->GetComponentInChildren<eng::Collider>(); }
  // `count` is how many enemies the smasher can kill before it is spent.
  eng::GameObject* MakeSmasher(int count) {
    // Far from the enemies: the tests hand it to them directly.
    return Load(*world, R"({"name": "Smasher", "position": [50, 0, 50], "components": [
        {"type": "SmasherController", "enemyCountToSmash": )" + std::to_string(count) + R"(}],
      "children": [{"name": "Hit", "tag": "Smasher",
        "components": [{"type": "BoxCollider", "isTrigger": true}]}]})");
  }
};

}  // namespace

TEST_F(EnemyFixture, ForwardStepByDistanceAndPhaseWithDefaults) {
  EnemyController* far = Spawn({0, 0, -12});
  EnemyController* near = Spawn({-3, 0, -8});
  const float drawn = near->GetSpeeds().at(0);
  ASSERT_GE(drawn, 5.75f);
  ASSERT_LE(drawn, 6.5f);
  FixedSteps(1);
  EXPECT_NEAR(far->transform().position().z, -11.8f, 1e-5f) << "beyond 10 units: 10 per second";
  EXPECT_NEAR(near->transform().position().z, -8 + drawn * 0.02f, 1e-5f);
  EXPECT_EQ(near->transform().position().x, -3.0f) << "no homing farther than 5 units";

  GameManager::SetGamePhase(Phase::Finishing);
  // Positions are read again, so the second step is measured alone.
  const float farZ = far->transform().position().z, nearZ = near->transform().position().z;
  FixedSteps(1);
  EXPECT_NEAR(far->transform().position().z - farZ, 0.1f, 1e-5f);
  EXPECT_NEAR(near->transform().position().z - nearZ, drawn * 0.01f, 1e-5f);
}

TEST_F(EnemyFixture, DistanceBandsPickTheLastThresholdAtOrAboveTheDistance) {
  struct Row {
    const char* distances;
    const char* speeds;
    float d;
    float expected;
  };
  // Equal ends such as [2, 2] leave the random draw no room, which makes the speeds exact. At
  // distance 15 the thresholds 30 and 20 are at or above it; 20 comes last, so its speed 2
  // applies. At 35 none is, and the enemy runs at 10.
  const Row rows[] = {
      {"[30, 20, 10]", "[[1, 1], [2, 2], [3, 3]]", 35, 10},
      {"[30, 20, 10]", "[[1, 1], [2, 2], [3, 3]]", 30, 1},
      {"[30, 20, 10]", "[[1, 1], [2, 2], [3, 3]]", 25, 1},
      {"[30, 20, 10]", "[[1, 1], [2, 2], [3, 3]]", 15, 2},
      {"[30, 20, 10]", "[[1, 1], [2, 2], [3, 3]]", 6, 3},
      // Rising thresholds: everything up to the largest selects the last layer.
      {"[10, 20, 30]", "[[1, 1], [2, 2], [3, 3]]", 6, 3},
      {"[10, 20, 30]", "[[1, 1], [2, 2], [3, 3]]", 25, 3},
      {"[10, 20, 30]", "[[1, 1], [2, 2], [3, 3]]", 31, 10},
      // More thresholds than speeds: a threshold without a speed takes no part.
      {"[30, 20, 10]", "[[1, 1], [2, 2]]", 6, 2},
      {"[30, 20, 10]", "[[1, 1], [2, 2]]", 25, 1},
      {"[30, 20, 10]", "[]", 6, 10},
  };
  for (const Row& r : rows) {
    EnemyController* e = Spawn({0, 0, -r.d}, std::string(R"("layerDistances": )") + r.distances +
                                                 R"(, "layerSpeeds": )" + r.speeds);
    FixedSteps(1);
    EXPECT_NEAR(e->transform().position().z, -r.d + r.expected * 0.02f, 1e-4f)
        << r.distances << " speeds " << r.speeds << " at " << r.d;
    // The rows use the same line at x 0, so each enemy leaves before the next one arrives.
    e->gameObject().SetActive(false);
  }
}

// The three stand within 5 units of the player: one behind, one level, one already past. In one
// step the first closes 0.048 of its gap of 4 and moves 6 * 0.02 = 0.12 forward. The other two
// must make no forward step.
TEST_F(EnemyFixture, SidewaysHomingWithinReachAlsoWhenLevelWithThePlayer) {
  EnemyController* behind = Spawn({4, 0, -1}, R"("layerSpeeds": [[6, 6]])");
  EnemyController* level = Spawn({-3, 0, 0}, R"("layerSpeeds": [[6, 6]])");
  EnemyController* ahead = Spawn({0, 0, 2}, R"("layerSpeeds": [[6, 6]])");
  FixedSteps(1);
  EXPECT_NEAR(behind->transform().position().x, 4 - 4 * 0.012f, 1e-5f) << "1.2 % of the gap per step";
  EXPECT_NEAR(behind->transform().position().z, -1 + 0.12f, 1e-5f);
  EXPECT_NEAR(level->transform().position().x, -3 + 3 * 0.012f, 1e-5f);
  EXPECT_EQ(level->transform().position().z, 0.0f) << "level with the player: no forward step";
  EXPECT_EQ(ahead->transform().position().z, 2.0f);
  // It turns to face the player on the ground plane.
  eng::Vec3 f = behind->transform().forward();
  eng::Vec3 toPlayer = eng::Normalize(eng::Vec3{0, 0, 0} - eng::Vec3{behind->transform().position().x, 0,
                                                                      behind->transform().position().z});
  // A dot product of 0.999 allows a little under 3 degrees of error.
  EXPECT_GT(eng::Dot(f, toPlayer), 0.999f);
}

TEST_F(EnemyFixture, BumpPausesOnlyTheOneBehindAndASecondBumpRestartsThePause) {
  // Side by side in x, so only the contacts handed to them here count.
  EnemyController* front = Spawn({0, 0, -20});
  // Only 0.3 farther from the player than the front one, but that makes it the one to wait.
  EnemyController* back = Spawn({3, 0, -20.3f});
  front->OnTriggerEnter(ColliderOf(&back->gameObject()));
  // Both sides get the call, as with a real contact, so each enemy has to work out for itself
  // whether it is the one behind.
  back->OnTriggerEnter(ColliderOf(&front->gameObject()));
  EXPECT_TRUE(front->IsMoving());
  EXPECT_FALSE(back->IsMoving());
  const float backZ = back->transform().position().z;
  Seconds(0.04f, 0.02f);
  EXPECT_EQ(back->transform().position().z, backZ) << "paused: no chase step";
  back->OnTriggerEnter(ColliderOf(&front->gameObject()));  // again at 0.04 s
  Seconds(0.04f, 0.02f);                                   // 0.08 s: the first pause would be over
  EXPECT_FALSE(back->IsMoving());
  // Now 0.12 s in all and 0.08 s after the second bump, which is enough for the restarted pause to
  // end.
  Seconds(0.04f, 0.02f);
  EXPECT_TRUE(back->IsMoving());

  // Once the level has failed, bumps change nothing.
  GameManager::SetGamePhase(Phase::Failed);
  back->OnTriggerEnter(ColliderOf(&front->gameObject()));
  EXPECT_TRUE(back->IsMoving());
}

// What a touch leads to depends on the phase it happens in: it fails a running level but finishes
// one that is in its final stage.
TEST_F(EnemyFixture, TouchingThePlayerStopsAndEndsTheRunByPhase) {
  struct Row {
    Phase before, after;
  };
  for (Row r : {Row{Phase::Running, Phase::Failed}, Row{Phase::Finishing, Phase::Finished}}) {
    GameManager::SetGamePhase(r.before);
    // The log is emptied for each row, so a count of 1 means the touch was handled once, although
    // the volumes may overlap for many steps.
    eng::ClearLog();
    EnemyController* e = Spawn({0, 0, -0.5f});
    Seconds(0.6f, 0.02f);  // grown to full size, so its volume reaches the player
    EXPECT_FALSE(e->IsMoving());
    EXPECT_EQ(LogCount("Testing"), 1);
    EXPECT_EQ(GameManager::GetGamePhase(), r.after);
    // Otherwise the enemy would still be at the player when the next row begins.
    e->gameObject().SetActive(false);
  }
}

TEST_F(EnemyFixture, SmasherWithPowerKillsWithSoundAndASpentOneDoesNot) {
  AddManagers();
  // With room for one kill, the first enemy uses the smasher up and the second meets it spent.
  eng::GameObject* smasher = MakeSmasher(1);
  world->Step(0.01f);
  eng::Collider& hit = ColliderOf(smasher);
  EnemyController* first = Spawn({0, 0, -30});
  EnemyController* second = Spawn({1, 0, -30});
  first->OnTriggerEnter(hit);
  EXPECT_TRUE(first->IsDead());
  EXPECT_EQ(SoundsPlayed(), 1);
  Seconds(0.1f);  // past the sound throttle
  // Makes the last check meaningful: if the throttle were still running, silence would not show
  // that the spent smasher made no kill.
  ASSERT_LE(SoundOverlapBlocker::_timer, 0.0f) << "the throttle has run down";
  second->OnTriggerEnter(hit);
  EXPECT_FALSE(second->IsDead());
  EXPECT_TRUE(second->IsMoving());
  EXPECT_EQ(SoundsPlayed(), 1);
}

TEST_F(EnemyFixture, DeathPaysOnceShowsTheEffectFlattensAndFreesAfterOneSecond) {
  AddManagers();
  EnemyController* e = Spawn({2, 0, -30}, R"("rewardMoney": 3)");
  // Lets the growth finish first, so that only the death changes the scales measured below.
  Seconds(0.6f);
  const eng::Vec3 at = e->transform().position();
  e->Die();
  // The repeated Die and the late damage must change nothing: the reward stays 3 instead of
  // becoming 6.
  e->Die();
  e->TakeDamage(5);
  EXPECT_FLOAT_EQ(MoneyManager::Instance->totalMoney, 3.0f);
  EXPECT_TRUE(Burst()->isPlaying());
  EXPECT_EQ(Burst()->transform().position(), at);
  EXPECT_LT(eng::Angle(Burst()->transform().rotation(), eng::Quat::Euler(-90, 0, 0)), 0.1f);
  EXPECT_EQ(SoundsPlayed(), 0) << "only a smasher's kill sounds";
  EXPECT_FALSE(ColliderOf(&e->gameObject()).enabled());
  EXPECT_TRUE(e->transform().Find("Splash")->gameObject().activeSelf());

  const float z = e->transform().position().z;
  // Long enough for the flattening, which squashes and widens the Body child and lowers it by 0.1.
  Seconds(0.3f);
  EXPECT_EQ(e->transform().position().z, z) << "the dead do not chase";
  eng::Transform* body = e->transform().Find("Body");
  EXPECT_NEAR(body->localScale().y, 0.1f, 1e-4f);
  EXPECT_NEAR(body->localScale().x, 1.45f, 1e-4f);
  EXPECT_NEAR(body->position().y, -0.1f, 1e-4f);
  EXPECT_TRUE(e->gameObject().activeSelf());
  // Brings the time since death to 1.05 s, just past the second after which the enemy is freed.
  Seconds(0.75f);
  EXPECT_FALSE(e->gameObject().activeSelf()) << "free for the pool one second after death";
}

// Reaching exactly 0 is already death: 3 - 1 leaves 2, and 2 - 2 kills.
TEST_F(EnemyFixture, HealthRunsOutThroughDamage) {
  EnemyController* e = Spawn({0, 0, -30}, R"("health": 3)");
  e->TakeDamage(1);
  EXPECT_FALSE(e->IsDead());
  EXPECT_FLOAT_EQ(e->GetCurrentHealth(), 2.0f);
  e->TakeDamage(2);
  EXPECT_TRUE(e->IsDead());
}

TEST_F(EnemyFixture, ReusedEnemyIsWholeAgain) {
  // The wide range from 1 to 9 makes it very unlikely that the second draw repeats the first,
  // which the speed check below depends on.
  EnemyController* e = Spawn({0, 0, -30}, R"("health": 2, "layerSpeeds": [[1, 9]])");
  Seconds(0.6f);
  const float firstSpeed = e->GetSpeeds().at(0);
  e->TakeDamage(1);
  e->Die();
  e->transform().SetPosition({1, 4, -30});
  Seconds(1.1f);
  ASSERT_FALSE(e->gameObject().activeSelf());

  // The same order as in Spawn: the object is active and placed before it is announced.
  e->gameObject().SetActive(true);
  e->transform().SetPosition({1, 4, -40});
  e->OnObjectSpawn();
  EXPECT_FALSE(e->IsDead());
  EXPECT_TRUE(e->IsMoving());
  EXPECT_FLOAT_EQ(e->GetCurrentHealth(), 2.0f);
  EXPECT_EQ(e->transform().position(), (eng::Vec3{1, 0, -40})) << "stands on the ground where it was placed";
  EXPECT_NE(e->GetSpeeds().at(0), firstSpeed) << "speeds drawn again";
  EXPECT_TRUE(ColliderOf(&e->gameObject()).enabled());
  // The template sets isKinematic to false, so true here comes from the spawn.
  EXPECT_TRUE(e->gameObject().GetComponent<eng::Rigidbody>()->isKinematic);
  EXPECT_FALSE(e->transform().Find("Splash")->gameObject().activeSelf());
  EXPECT_EQ(e->transform().Find("Body")->localScale(), (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(e->transform().Find("Body")->localPosition(), (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(e->transform().localScale(), (eng::Vec3{0, 0, 0})) << "grows from nothing";
  Seconds(0.25f);
  EXPECT_GT(e->transform().localScale().x, 0.5f);
  Seconds(0.3f);
  EXPECT_NEAR(e->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(EnemyFixture, JumpToDieLandsThenDiesOnceAndAResetCutsItOff) {
  AddManagers();
  EnemyController* e = Spawn({0, 0, -30});
  e->JumpToDie({5, 0, -25});
  EXPECT_FALSE(e->IsMoving());
  // Half of the jump, which lasts about 1.5 s, so the enemy is near its highest point.
  Seconds(0.75f);
  EXPECT_FALSE(e->IsDead()) << "alive while in the air";
  EXPECT_GT(e->transform().position().y, 2.0f);
  // At 1.55 s the jump is over and the landing has killed it, paying the default reward of 1.
  Seconds(0.8f);
  EXPECT_TRUE(e->IsDead());
  EXPECT_FLOAT_EQ(MoneyManager::Instance->totalMoney, 1.0f);

  // Killed on the way: the landing does not kill again, and the body drops to the track under
  // where it died, its splash shown only once it lies there, and is freed a second after.
  EnemyController* f = Spawn({0, 0, -40});
  f->JumpToDie({5, 0, -35});
  Seconds(0.5f);
  const eng::Vec3 killedAt = f->transform().position();
  ASSERT_GT(killedAt.y, 2.0f);
  f->Die();
  const eng::GameObject& splash = f->transform().Find("Splash")->gameObject();
  float landedAfter = -1;
  // Steps in hundredths until the splash shows, and gives up after one second. A landedAfter still
  // at -1 then means it never did.
  for (int step = 1; step <= 100 && landedAfter < 0; ++step) {
    Seconds(0.01f);
    if (!splash.activeInHierarchy()) continue;
    landedAfter = 0.01f * float(step);
    EXPECT_NEAR(splash.transform().position().y, 0.0f, 1e-4f) << "the splash shows at height " << splash.transform().position().y;
  }
  ASSERT_GT(landedAfter, 0) << "the splash never showed";
  EXPECT_LE(landedAfter, 0.76f) << "a fall from " << killedAt.y << " takes no longer than the throw's own from its top";
  EXPECT_NEAR(f->transform().position().x, killedAt.x, 1e-4f) << "dropped where it died, not carried on";
  EXPECT_NEAR(f->transform().position().z, killedAt.z, 1e-4f);
  Seconds(0.3f);
  EXPECT_NEAR(f->transform().Find("Body")->localScale().y, 0.1f, 1e-4f) << "flat on the ground";
  // With the 0.3 s before, this is 0.9 s on the ground; the next 0.2 s carry it past the full
  // second.
  Seconds(0.6f);
  EXPECT_TRUE(f->gameObject().activeSelf()) << "freed before its second on the ground";
  EXPECT_FLOAT_EQ(MoneyManager::Instance->totalMoney, 2.0f);
  Seconds(0.2f);
  EXPECT_FALSE(f->gameObject().activeSelf());

  // Freed mid-jump (a level reset) and handed out again: the old jump must not kill the new one.
  EnemyController* g = Spawn({0, 0, -60}, R"("maxSpeed": 0, "layerSpeeds": [[0, 0]])");
  g->JumpToDie({5, 0, -45});
  Seconds(0.5f);
  g->gameObject().SetActive(false);
  g->gameObject().SetActive(true);
  g->transform().SetPosition({0, 0, -60});
  g->OnObjectSpawn();
  // Longer than the 1 s that was left of the old jump, so a landing that survived the reset would
  // have happened by now.
  Seconds(1.5f);
  EXPECT_FALSE(g->IsDead());
  EXPECT_LT(g->transform().position().z, -55.0f) << "not carried to the old landing point";
}

// Unlike a death, this squashes the whole enemy and not just its Body child, and leaves it counted
// as alive.
TEST_F(EnemyFixture, FlattenOperationLogsAndDisablesTheVolumeWithoutKilling) {
  EnemyController* e = Spawn({0, 0, -30});
  // The growth works on the same root scale as the flattening, so it has to be finished first.
  Seconds(0.6f);
  e->OnSmashed();
  EXPECT_EQ(LogCount("Smashed"), 1);
  EXPECT_FALSE(ColliderOf(&e->gameObject()).enabled());
  Seconds(0.3f);
  EXPECT_NEAR(e->transform().localScale().y, 0.1f, 1e-4f);
  EXPECT_NEAR(e->transform().position().y, -0.45f, 1e-4f);
  EXPECT_FALSE(e->IsDead());
}
