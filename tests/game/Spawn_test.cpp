/*
 * Checks how the enemy spawner builds and keeps a crowd behind the player. Setting a count starts
 * a routine that takes one enemy from the pool at once and then one every 0.75 s until the count
 * is reached. A death is reported back to the spawner, which replaces the enemy, only shortens the
 * list or wins the level, depending on the game phase and the crowd left. Tests set the static
 * phase themselves and step time by hand, so spawn moments can be worked out in advance.
 */
#include <gtest/gtest.h>

#include <map>

#include "CombatTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnCountChanger.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/player/PlayerMovementController.h"
#include "game/services/ObjectPooler.h"

using namespace game;
using Phase = GameManager::GamePhase;
using combat_test::Load;
using combat_test::PrefabFromJson;

namespace {

// Player at z 0, spawner 20 behind it with a 4 x 4 spawn area, a pool of still-standing
// enemies (speed 0, so nothing reaches the player).
struct SpawnFixture : combat_test::SceneFixture {
  EnemySpawnerController* spawner = nullptr;
  eng::GameObject* player = nullptr;

  void SetUp() override {
    SceneFixture::SetUp();
    eng::GameObject* poolerObject = world->CreateObject("ObjectPooler");
    // Kept inactive while the component is added and its pool list filled, so the list is complete
    // by the time the pooler is switched on.
    poolerObject->SetActive(false);
    auto* pooler = poolerObject->AddComponent<ObjectPooler>();
    pooler->pools.push_back({"Enemy", PrefabFromJson("Test/Enemy", combat_test::EnemyJson(
                                                                         R"("maxSpeed": 0, "layerSpeeds": [[0, 0]])")),
                             8});
    poolerObject->SetActive(true);
    Load(*world, R"({"objects": [)" + combat_test::PlayerJson(0) + R"(,
        {"name": "Spawner", "position": [0, 0, -20], "components": [
          {"type": "BoxCollider", "size": [4, 1, 4]},
          {"type": "EnemySpawnerController", "spawnArea": "."}]}]})");
    player = world->Find("Player");
    spawner = EnemySpawnerController::Instance;
    ASSERT_NE(spawner, nullptr);
    world->Step(0.01f);  // first runs
  }
  // The index is a place in the current list, which closes up after a death: calling
  // Listed(0)->Die() twice hits two different enemies. A bad index throws instead of reading past
  // the end.
  EnemyController* Listed(size_t i) const { return spawner->GetEnemies().at(i); }
};

}  // namespace

TEST_F(SpawnFixture, StartUpMeasuresDistanceAndDrawsTheStageZeroCount) {
  EXPECT_FLOAT_EQ(spawner->GetDistZ(), 20.0f);
  EXPECT_GE(spawner->GetCurrentEnemyCountInChase(), 5);
  EXPECT_LE(spawner->GetCurrentEnemyCountInChase(), 8);
  EXPECT_EQ(spawner->EnemyCount(), 0u) << "nothing spawns before the run starts";
}

TEST_F(SpawnFixture, CountsAreDrawnHalfToEvenSoTheEndsComeHalfAsOften) {
  // A float in [5, 8] rounded half to even: 5 owns [5, 5.5], 6 (5.5, 6.5], 7 (6.5, 7.5), 8
  // [7.5, 8]. An integer draw or a truncation would give other shares.
  std::map<int, int> seen;
  // Enough draws to keep chance well inside the 0.025 tolerance. The range is 3 wide, so an end
  // owns 0.5 / 3 = 1/6 and a middle value 1/3; an even integer draw would give 1/4 each, off by
  // 0.083.
  const int n = 6000;
  for (int i = 0; i < n; ++i) {
    spawner->SetEnemyCountInChase();
    ++seen[spawner->GetCurrentEnemyCountInChase()];
  }
  ASSERT_EQ(seen.size(), 4u);
  for (int end : {5, 8}) EXPECT_NEAR(seen[end] / double(n), 1.0 / 6, 0.025) << end;
  for (int mid : {6, 7}) EXPECT_NEAR(seen[mid] / double(n), 1.0 / 3, 0.025) << mid;
}

TEST_F(SpawnFixture, FollowsThePlayerAtItsDistanceInEveryPhase) {
  for (Phase phase : {Phase::Start, Phase::Failed}) {
    GameManager::SetGamePhase(phase);
    player->transform().SetPosition({1, 0, 37});
    world->Step(0.01f);
    // Only z follows: 37 - 20 = 17, while x stays at 0 although the player has moved to 1.
    EXPECT_EQ(spawner->transform().position(), (eng::Vec3{0, 0, 17}));
  }
}

TEST_F(SpawnFixture, RoutineOfFourSpawnsAtOnceThenEveryStageDelay) {
  spawner->ChangeEnemyCount(4);
  // The first spawn happens inside ChangeEnemyCount, before any time passes, so the current time
  // is its moment.
  std::vector<double> spawnTimes{world->time().time};
  EXPECT_EQ(spawner->EnemyCount(), 1u) << "the first spawn is immediate";
  // Waits end on the first frame at or past their time; 1/64 s frames land exactly on the
  // delays, so any drift would be the routine's own.
  for (int frame = 0; frame < 256; ++frame) {
    size_t before = spawner->EnemyCount();
    world->Step(1.0f / 64);
    if (spawner->EnemyCount() != before) spawnTimes.push_back(world->time().time);
  }
  ASSERT_EQ(spawnTimes.size(), 4u);
  EXPECT_EQ(spawner->EnemyCount(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(spawnTimes[i] - spawnTimes[0], 0.75 * double(i), 1e-6) << i;
  // Each stands in the spawn area, on the ground, moving.
  for (EnemyController* e : spawner->GetEnemies()) {
    eng::Vec3 p = e->transform().position();
    // The area is 4 wide and centred on the spawner at x 0, hence 2 to either side.
    EXPECT_LE(std::abs(p.x), 2.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(e->gameObject().activeSelf());
  }
}

TEST_F(SpawnFixture, RunStartSpawnsTheDrawnCrowdStartingAtOnce) {
  GameManager::SetGamePhase(Phase::Start);
  GameManager::StartToMove();
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Running);
  EXPECT_EQ(spawner->EnemyCount(), 1u);
  // Long enough for the largest draw: eight enemies need seven delays, 5.25 s.
  Seconds(8.0f);
  EXPECT_EQ(int(spawner->EnemyCount()), spawner->GetCurrentEnemyCountInChase());
}

TEST_F(SpawnFixture, DeathDuringTheWaitSpawnsAtOnceAndReplacesTheRoutine) {
  spawner->ChangeEnemyCount(4);
  Seconds(0.3f);
  ASSERT_EQ(spawner->EnemyCount(), 1u);
  // The list drops to 0 and is refilled to 1 within the call. The new routine counts its delays
  // from this moment, 0.3 s, and not from the first spawn.
  Listed(0)->Die();
  EXPECT_EQ(spawner->EnemyCount(), 1u) << "the replacement comes at once";
  Seconds(0.5f);  // t = 0.8: past the old routine's second spawn at 0.75
  EXPECT_EQ(spawner->EnemyCount(), 1u) << "the old routine is gone";
  Seconds(0.3f);  // t = 1.1: the new routine's second spawn at 1.05
  EXPECT_EQ(spawner->EnemyCount(), 2u);
  Seconds(3.0f);
  EXPECT_EQ(spawner->EnemyCount(), 4u) << "topped up to the count, no more";
}

TEST_F(SpawnFixture, AfterTheFinishDeathsAreNotReplacedAndTheLastOneWins) {
  spawner->ChangeEnemyCount(3);
  Seconds(2.0f);
  ASSERT_EQ(spawner->EnemyCount(), 3u);
  GameManager::SetGamePhase(Phase::Finishing);
  Listed(1)->Die();
  Listed(0)->Die();
  // Longer than one 0.75 s delay, so a late replacement would show as well as an immediate one.
  Seconds(1.0f);
  EXPECT_EQ(spawner->EnemyCount(), 1u);
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Finishing);
  Listed(0)->Die();
  EXPECT_EQ(GameManager::GetGamePhase(), Phase::Finished);
}

TEST_F(SpawnFixture, AfterAStopNewSpawnsStandStillOnceTwoAreListed) {
  // Stopped while nobody is listed: the next enemy is the only one and keeps moving, the one
  // after it stands still.
  GameManager::SetGamePhase(Phase::Finished);
  spawner->StopAllEnemies();
  spawner->ChangeEnemyCount(2);
  ASSERT_EQ(spawner->EnemyCount(), 1u);
  EXPECT_TRUE(Listed(0)->IsMoving()) << "alone on the list";
  // Just past the 0.75 s delay, so the second enemy has arrived.
  Seconds(0.8f);
  ASSERT_EQ(spawner->EnemyCount(), 2u);
  EXPECT_TRUE(Listed(0)->IsMoving());
  EXPECT_FALSE(Listed(1)->IsMoving()) << "the second one listed";
  // Clears the stopped state and the crowd, so the second half starts from an empty, running
  // spawner.
  spawner->ResetSpawner();

  GameManager::SetGamePhase(Phase::Running);
  spawner->ChangeEnemyCount(1);
  GameManager::SetGamePhase(Phase::Failed);
  spawner->StopAllEnemies();
  spawner->StopSpawning();
  EXPECT_TRUE(spawner->IsStopped());
  EXPECT_FALSE(Listed(0)->IsMoving());
  // A new count still spawns after StopSpawning. One enemy is already listed, so the next makes
  // two at once and the third comes 0.75 s later; all of them must stand still.
  spawner->ChangeEnemyCount(3);
  Seconds(2.0f);
  ASSERT_EQ(spawner->EnemyCount(), 3u);
  for (EnemyController* e : spawner->GetEnemies()) EXPECT_FALSE(e->IsMoving());
  // A death in this phase only shortens the list.
  Listed(0)->Die();
  Seconds(1.0f);
  EXPECT_EQ(spawner->EnemyCount(), 2u);
}

TEST_F(SpawnFixture, LoweredCountSpawnsNothingUntilTheCrowdIsBelowIt) {
  spawner->ChangeEnemyCount(3);
  Seconds(2.0f);
  // Lowering the count removes nobody: the three stay until they die.
  spawner->ChangeEnemyCount(1);
  Seconds(1.0f);
  EXPECT_EQ(spawner->EnemyCount(), 3u);
  // With a target of 1, the deaths take the crowd from 3 to 2 and then 1, and neither leaves it
  // below the target. Only the third death, to 0, calls for a replacement.
  Listed(0)->Die();
  Listed(0)->Die();
  Seconds(1.0f);
  EXPECT_EQ(spawner->EnemyCount(), 1u) << "at the target: nothing replaced";
  Listed(0)->Die();
  EXPECT_EQ(spawner->EnemyCount(), 1u) << "below it: replaced at once";
}

TEST_F(SpawnFixture, CountChangerActsOnceAndOnlyForThePlayer) {
  eng::GameObject* changer = Load(*world, R"({"name": "Changer", "position": [0, 0, 10], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
      {"type": "EnemySpawnCountChanger"}]})");
  world->Step(0.01f);
  // An enemy passing through does nothing.
  spawner->ChangeEnemyCount(1);
  EnemyController* e = Listed(0);
  const int before = spawner->GetCurrentEnemyCountInChase();
  // Puts the enemy inside the changer's trigger, then runs fixed steps so the contact is
  // processed.
  e->transform().SetPosition({0, 0, 10});
  FixedSteps(2);
  EXPECT_TRUE(changer->activeSelf());
  EXPECT_EQ(spawner->GetCurrentEnemyCountInChase(), before);

  e->transform().SetPosition({0, 0, -20});  // out of the player's way
  player->transform().SetPosition({0, 0, 10});
  FixedSteps(2);
  EXPECT_FALSE(changer->activeSelf());
  const int target = spawner->GetCurrentEnemyCountInChase();
  EXPECT_GE(target, 40);
  EXPECT_LE(target, 50);
  // One enemy was there already, the changer's new count adds one at once and the routine one more
  // after 0.75 s: three in all.
  Seconds(0.76f);
  EXPECT_EQ(spawner->EnemyCount(), 3u) << "topped up one every 0.75 s";
}

TEST_F(SpawnFixture, NextStageStopsAtTheLastOne) {
  // More calls than there are stages left: from 0 the index reaches 4 after four, and the last two
  // must not move it. The count must lie in that stage's 20 to 30.
  for (int i = 0; i < 6; ++i) spawner->NextIndex_Enemy();
  EXPECT_EQ(spawner->GetCurrentIndex(), 4);
  EXPECT_GE(spawner->GetCurrentEnemyCountInChase(), 20);
  EXPECT_LE(spawner->GetCurrentEnemyCountInChase(), 30);
}

TEST_F(SpawnFixture, ResetFreesTheCrowdAndReturnsToStageZero) {
  spawner->NextIndex_Enemy();
  spawner->ChangeEnemyCount(3);
  Seconds(0.2f);
  spawner->StopAllEnemies();
  // Copied before the reset, which empties the spawner's own list. Only the first enemy has
  // spawned by now, as 0.2 s is short of one delay, so the routine is still waiting when it is
  // stopped.
  std::vector<EnemyController*> crowd = spawner->GetEnemies();
  const int count = spawner->GetCurrentEnemyCountInChase();
  spawner->ResetSpawner();
  EXPECT_EQ(spawner->EnemyCount(), 0u);
  for (EnemyController* e : crowd) EXPECT_FALSE(e->gameObject().activeSelf());
  EXPECT_EQ(spawner->GetCurrentIndex(), 0);
  EXPECT_FALSE(spawner->IsStopped());
  EXPECT_EQ(spawner->GetCurrentEnemyCountInChase(), count) << "not drawn again";
  Seconds(2.0f);
  EXPECT_EQ(spawner->EnemyCount(), 0u) << "the routine was stopped";
}

TEST_F(SpawnFixture, DestroyedSpawnerStopsItsRoutineAndFreesItsEnemies) {
  spawner->ChangeEnemyCount(3);
  std::vector<EnemyController*> crowd = spawner->GetEnemies();
  world->Destroy(&spawner->gameObject());
  world->Step(0.01f);
  EXPECT_EQ(EnemySpawnerController::Instance, nullptr);
  // The enemies outlive their spawner and are only switched off, so the copied pointers can still
  // be read.
  for (EnemyController* e : crowd) EXPECT_FALSE(e->gameObject().activeSelf());
  const size_t runningRoutines = world->runningRoutines();
  Seconds(2.0f);
  EXPECT_EQ(world->runningRoutines(), runningRoutines);
}

TEST_F(SpawnFixture, WithoutAnEnemyPoolTheRoutineRunsOnEmpty) {
  ObjectPooler::Instance->poolDictionary.clear();
  spawner->ChangeEnemyCount(3);
  // Tries fall at 0, 0.75 and 1.5 s, so all three are over by now. A failed try counts too,
  // otherwise the routine would never end without a pool.
  Seconds(2.0f);
  EXPECT_EQ(spawner->EnemyCount(), 0u);
  EXPECT_EQ(world->runningRoutines(), 0u) << "it ended after its three tries";
}

// With nobody left to kill, the last death that wins the level never comes: a finish reached
// with an empty crowd is the win at once. A crowd still there keeps the level going.
TEST_F(SpawnFixture, AFinishWithAnEmptyCrowdWinsAtOnce) {
  struct Case {
    const char* what;
    bool clearPool;
    int32_t count;
    Phase after;
  };
  const Case cases[] = {
      {"a crowd of 2", false, 2, Phase::Finishing},
      {"a count of 0", false, 0, Phase::Finished},
      {"no enemy pool", true, 3, Phase::Finished},  // last: the pool stays gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row can leave a crowd behind, and its finish has moved the phase on, so both
    // are put back first.
    spawner->ResetSpawner();
    if (c.clearPool) ObjectPooler::Instance->poolDictionary.clear();
    GameManager::SetGamePhase(Phase::Running);
    spawner->ChangeEnemyCount(c.count);
    Seconds(2.0f);
    // Confirms the crowd is what the row describes before the finish is reached, so the phase
    // below is judged on a known crowd.
    ASSERT_EQ(int(spawner->EnemyCount()), c.clearPool ? 0 : c.count);
    GameManager::PlayerCameToFinish();
    EXPECT_EQ(GameManager::GetGamePhase(), c.after);
  }
}
