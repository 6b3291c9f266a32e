/*
 * Moves the level through its phases and tells the managers what to do at each change. LevelLoaded
 * and ResetGame set Start, StartToMove sets Running, crossing the line sets Finishing, and the
 * level ends as Finished or Failed. The finish and failure methods check the shared gamePhase
 * first, so a repeated call or one in a phase that does not fit has no effect. Managers are
 * reached through Instance pointers, and both endings push saved values to storage and send
 * analytics.
 */
#include "game/flow/GameManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/common/KiloFormat.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradeAnnouncement.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/flow/StoreLinks.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerVisualController.h"
#include "game/common/Tags.h"
#include "game/services/ParticleManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {
// Lists the UIManager methods that the endings below start by name through Invoke. Initialising a
// constant makes the call run during static initialisation.
const bool kPanelCallsChecked =
    eng::CalledByName<UIManager>({called_by_name::kShowSuccessPanel, called_by_name::kShowFailPanel});

// A scene without one of the managers is broken content; the step that needs it is skipped
// rather than taking the game down.
template <class M, class Fn>
void With(M* manager, Fn&& fn) {
  // Unlike Required, this logs nothing when the manager is absent.
  if (manager) fn(*manager);
}

// The store links have no object to live on: buttons in content bind them by class name.
const bool kStoreLinksBindable = eng::StaticMethod("GameManager", "RateUs", &GameManager::RateUs) &&
                                 eng::StaticMethod("GameManager", "MoreGames", &GameManager::MoreGames);

// Without a LevelManager both numbers are 0, and the events and saved values below are built from
// that 0.
int LevelNum() { return LevelManager::Instance ? LevelManager::Instance->GetLevelNum() : 0; }
int TemplateNum() { return LevelManager::Instance ? LevelManager::Instance->GetLastPlayedLevelNum() : 0; }

// The two entries, in this order: "Level" and "<level> Level_Orj:".
eng::AnalyticsParams LevelPayload(int level, int templateNum) {
  // Level 12 on template 3 gives {"Level", 12} and {"12 Level_Orj:", 3}: the level is part of the
  // second key.
  return {{"Level", level}, {std::to_string(level) + " Level_Orj:", templateNum}};
}

}  // namespace

const char* GameManager::PhaseName(GamePhase phase) {
  switch (phase) {
    case GamePhase::Start: return "Start";
    case GamePhase::Running: return "Running";
    case GamePhase::Finishing: return "Finishing";
    case GamePhase::Finished: return "Finished";
    case GamePhase::Failed: return "Failed";
  }
  // Reached only by a value outside the enum, since each named phase returns above.
  return "Unknown";
}

// The phase is not checked here, so the caller decides when a run may start. It becomes Running
// last, which means that whatever the managers do directly inside these calls still sees the
// earlier phase.
void GameManager::StartToMove() {
  With(UIManager::Instance, [](UIManager& m) { m.StartToMove(); });
  With(PlayerMovementController::Instance, [](PlayerMovementController& m) { m.StartMovement(); });
  With(EnemySpawnerController::Instance, [](EnemySpawnerController& m) { m.StartSpawning(); });
  With(SoundManager::Instance, [](SoundManager& m) { m.PlaySoon(sound_tags::kTapToStart); });
  AnnounceUpgradesBought();
  gamePhase = GamePhase::Running;
}

void GameManager::PlayerCameToFinish() {
  // Drops a second crossing, and a crossing after the run has already failed.
  if (gamePhase != GamePhase::Running) return;
  // Must be set before the PlayerFinished call below, which returns at once in any phase but
  // Finishing.
  gamePhase = GamePhase::Finishing;
  With(PlayerMovementController::Instance, [](PlayerMovementController& m) { m.CloseForwardMovement(); });
  // New spawns are stopped before the remaining enemies are counted. If some are left, the phase
  // stays Finishing until PlayerFinished or PlayerFailed is called, and either of them then wins
  // the level.
  With(EnemySpawnerController::Instance, [](EnemySpawnerController& m) { m.StopSpawning(); });
  // The level is won by the death of the last enemy; with none left (or none ever spawned)
  // that death never comes, so the finish line itself is the win.
  const EnemySpawnerController* spawner = EnemySpawnerController::Instance;
  if (!spawner || spawner->EnemyCount() == 0) PlayerFinished();
}

void GameManager::PlayerFinished() {
  // Lets only the first call through, so the next level number is saved and the completion events
  // are sent once per win.
  if (gamePhase != GamePhase::Finishing) return;
  gamePhase = GamePhase::Finished;
  // Read once, so the saved progress and both analytics events refer to the same level.
  const int level = LevelNum();
  const int templateNum = TemplateNum();
  With(EnemySpawnerController::Instance, [](EnemySpawnerController& m) { m.StopAllEnemies(); });
  With(PlayerMovementController::Instance, [](PlayerMovementController& m) { m.StopMovement(); });
  With(PlayerShootingController::Instance, [](PlayerShootingController& m) { m.DisableAllSmashers(); });
  With(CameraController::Instance, [](CameraController& m) { m.PlayConfettiFXs(); });
  With(SoundManager::Instance, [](SoundManager& m) { m.PlaySoon(sound_tags::kLevelWon); });
  With(UIManager::Instance, [](UIManager& m) { m.Invoke(called_by_name::kShowSuccessPanel, 1.5f); });
  // Must come before PushNow so that the new level number is part of what is pushed. PlayerFailed
  // saves no such number, so a loss does not advance the level.
  SaveSystem<int32_t>::Save("lastLevelNum", NextLevelNumber(level));
  SaveStore::PushNow();  // a level's end: everything saved goes to storage now
  if (tarvelOn) eng::Platform::publisherAnalytics().LevelCompleted(level);
  eng::Platform::analytics().CustomEvent("LevelCompleted", LevelPayload(level, templateNum));
  eng::Platform::haptics().Success();
}

// The result depends on the phase: Running fails the level, Finishing wins it, and any other phase
// ignores the call.
void GameManager::PlayerFailed() {
  if (gamePhase == GamePhase::Finishing) {
    // Past the finish line, being reached wins the level.
    PlayerFinished();
    return;
  }
  if (gamePhase != GamePhase::Running) return;
  // Set before the managers are told, so a further call made while they react stops at the check
  // above.
  gamePhase = GamePhase::Failed;
  eng::Log("Failed");
  With(UIManager::Instance, [](UIManager& m) {
    m.FlashFailure();
    m.Invoke(called_by_name::kShowFailPanel, 0.5f);
  });
  With(PlayerVisualController::Instance, [](PlayerVisualController& m) { m.KnockDown(); });
  With(SoundManager::Instance, [](SoundManager& m) { m.PlaySoon(sound_tags::kLevelFailed); });
  With(PlayerMovementController::Instance, [](PlayerMovementController& m) { m.StopMovement(); });
  With(PlayerShootingController::Instance, [](PlayerShootingController& m) { m.DisableAllSmashers(); });
  With(EnemySpawnerController::Instance, [](EnemySpawnerController& m) {
    m.StopAllEnemies();
    m.StopSpawning();
  });
  SaveStore::PushNow();  // a level's end: everything saved goes to storage now
  const int level = LevelNum();
  const int templateNum = TemplateNum();
  if (tarvelOn) eng::Platform::publisherAnalytics().LevelFailed(level);
  eng::Platform::analytics().CustomEvent("LevelFailed", LevelPayload(level, templateNum));
  eng::Platform::haptics().Failure();
}

// Sets the phase without looking at the old one, so a level can be loaded after any outcome.
void GameManager::LevelLoaded() {
  gamePhase = GamePhase::Start;
  const int level = LevelNum();
  const int templateNum = TemplateNum();
  With(UIManager::Instance, [level](UIManager& m) { m.UpdateLevelText(level); });
  eng::Log("loaded");
  // Stores the template number, not the level number shown to the player. There is no PushNow
  // here, unlike at a level's end.
  SaveSystem<int32_t>::Save("lastLoadedLevelNum", templateNum);
  if (tarvelOn) eng::Platform::publisherAnalytics().LevelStarted(level);
  eng::Platform::analytics().CustomEvent("LevelLoad", LevelPayload(level, templateNum));
  eng::Platform::haptics().MediumImpact();
}

// Puts the managers back for another run; the player's balance and income rate survive, because
// ResetMoneyManager leaves them alone. The phase turns to Start only after the resets, so code
// running inside them still sees the old phase.
void GameManager::ResetGame() {
  // Returns time to normal speed in case it was slowed or paused; without a current world there is
  // no clock to set.
  if (eng::World* w = eng::World::Current()) w->time().timeScale = 1;
  With(PlayerMovementController::Instance, [](PlayerMovementController& m) { m.ResetPlayerMovement(); });
  With(PlayerVisualController::Instance, [](PlayerVisualController& m) { m.ResetVisual(); });
  With(UIManager::Instance, [](UIManager& m) { m.ResetUI(); });
  With(MoneyManager::Instance, [](MoneyManager& m) { m.ResetMoneyManager(); });
  With(EnemySpawnerController::Instance, [](EnemySpawnerController& m) { m.ResetSpawner(); });
  With(PlayerShootingController::Instance, [](PlayerShootingController& m) { m.ResetShooting(); });
  With(CameraController::Instance, [](CameraController& m) { m.ResetCamera(); });
  With(ParticleManager::Instance, [](ParticleManager& m) { m.ClearAll(); });
  gamePhase = GamePhase::Start;
}

void GameManager::RateUs() {
  eng::UrlOpener& opener = eng::Platform::urlOpener();
  // The opener reports whether it can open store app links, and UrlFor chooses the address
  // accordingly.
  opener.Open(StoreLinks::UrlFor(StoreLinks::Page::RateUs, opener.OpensStoreAppLinks()));
}

void GameManager::MoreGames() {
  eng::UrlOpener& opener = eng::Platform::urlOpener();
  opener.Open(StoreLinks::UrlFor(StoreLinks::Page::MoreGames, opener.OpensStoreAppLinks()));
}

// The game:: prefix is needed: without it the name would find this member function, which would
// call itself without end.
std::string GameManager::KiloFormat(float num) { return game::KiloFormat(num); }

// Needs a current world, whose random generator it draws from. With centerY the height is the
// box's centre and no number is drawn for it, so the call uses two draws instead of three and
// later results from the same generator shift.
eng::Vec3 GameManager::RandomPointInBounds(const eng::Box3& bounds, bool centerY) {
  eng::Random& r = eng::World::Current()->random();
  const eng::Vec3 mn = bounds.min(), mx = bounds.max();
  float x = r.Range(mn.x, mx.x);
  float y = centerY ? bounds.center.y : r.Range(mn.y, mx.y);
  float z = r.Range(mn.z, mx.z);
  return {x, y, z};
}

}  // namespace game
