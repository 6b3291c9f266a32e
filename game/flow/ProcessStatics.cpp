/*
 * Puts static state that outlives a scene back to fixed start values, so a later run in the same
 * process does not inherit it. ResetProcessStatics clears the Instance pointers, sets the phase,
 * type and sound values, and last calls ResetSaveSwitch for four value types.
 */
#include "game/flow/ProcessStatics.h"

#include <cstdint>
#include <string>

#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InterruptToPlay.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/StoreLinks.h"
#include "game/player/InputController.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerVisualController.h"
#include "game/services/ObjectPooler.h"
#include "game/services/ParticleManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundOverlapBlocker.h"
#include "game/ui/CameraController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Each T has its own copy of these statics, so one call resets one value type and leaves the
// others as they were.
template <class T>
void ResetSaveSwitch() {
  SaveSystem<T>::isSaveSystenOn = true;
  SaveSystem<T>::extensionName = "vexil";
}
}  // namespace

void ResetProcessStatics() {
  // LevelManager and InterruptToPlay set Instance only in OnCreated, so one still alive here stays
  // out of reach through it.
  LevelManager::Instance = nullptr;
  InterruptToPlay::Instance = nullptr;
  EnemySpawnerController::Instance = nullptr;
  PlayerShootingController::Instance = nullptr;
  MoneyManager::Instance = nullptr;
  IncrementalIncomeController::Instance = nullptr;
  IncrementalLengthController::Instance = nullptr;
  IncrementalPowerController::Instance = nullptr;
  IncrementalWidthController::Instance = nullptr;
  InputController::Instance = nullptr;
  PlayerMovementController::Instance = nullptr;
  PlayerVisualController::Instance = nullptr;
  ObjectPooler::Instance = nullptr;
  ParticleManager::Instance = nullptr;
  SoundManager::Instance = nullptr;
  CameraController::Instance = nullptr;
  UIManager::Instance = nullptr;
  StoreLinks::Instance = nullptr;

  GameManager::SetGamePhase(GameManager::GamePhase::Start);
  GameManager::SetGameType(GameManager::GameType::WithShooter);
  GameManager::tarvelOn = true;
  SoundOverlapBlocker::_minDelay = 0.05f;
  SoundOverlapBlocker::_timer = 0;
  // A value type saved through SaveSystem but not listed here would keep its old switch and
  // extension; LevelManager's two numbers use int32_t.
  ResetSaveSwitch<int32_t>();
  ResetSaveSwitch<float>();
  ResetSaveSwitch<bool>();
  ResetSaveSwitch<std::string>();
}

}  // namespace game
