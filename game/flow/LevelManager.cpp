#include "game/flow/LevelManager.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/PlayerShootingController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/SaveSystem.h"

namespace game {

ENG_REGISTER_COMPONENT(LevelManager);

void LevelManager::Reflect(eng::TypeBuilder<LevelManager>& t) {
  t.Field("folderName", &LevelManager::folderName)
      .Field("levelNameWithoutLevelNumber", &LevelManager::levelNameWithoutLevelNumber)
      .Field("levelCount", &LevelManager::levelCount)
      .Field("currentLevelNum", &LevelManager::currentLevelNum)
      .Field("lockFPS", &LevelManager::lockFPS)
      .Field("targetFrameRate", &LevelManager::targetFrameRate)
      .Method("NextLevel", &LevelManager::NextLevel)
      .Method("RestartLevel", &LevelManager::RestartLevel);
}

void LevelManager::OnCreated() {
  Instance = this;
  if (levelCount < 0) levelCount = 0;  // the editor's minimum
}

void LevelManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void LevelManager::OnFirstRun() {
  if (lockFPS) world().time().targetFrameRate = targetFrameRate;
  currentLevelNum = SaveSystem<int32_t>::Load("lastLevelNum", currentLevelNum);
  lastPlayedLevelNum = SaveSystem<int32_t>::Load("lastLoadedLevelNum", 0);
  if (levelCount != 0) {
    LoadLevel(false);
  } else {
    GameManager::LevelLoaded();
  }
}

std::string LevelManager::TemplatePath(int n) const {
  return folderName + "/" + levelNameWithoutLevelNumber + std::to_string(n);
}

eng::Transform* LevelManager::GetLevelTransform() const {
  if (currentLevel && world().IsAlive(&currentLevel->gameObject(), currentLevel->gameObject().id()))
    return &currentLevel->transform();
  return &transform();
}

void LevelManager::NextLevel() {
  currentLevelNum += 1;
  LoadLevel(false);
}

void LevelManager::RestartLevel() { LoadLevel(true); }

void LevelManager::LoadLevel(bool restart) {
  if (isFirstLevel) {
    isFirstLevel = false;
  } else {
    GameManager::ResetGame();
  }
  if (currentLevel) {
    world().Destroy(&currentLevel->gameObject());
    currentLevel = nullptr;
  }

  int n;
  if (currentLevelNum <= levelCount) {
    n = currentLevelNum;
  } else if (levelCount == 1 || restart) {
    n = lastPlayedLevelNum;
  } else {
    do {
      n = world().random().Range(1, levelCount + 1);
    } while (n == lastPlayedLevelNum);
  }

  eng::Prefab prefab = eng::LoadPrefab(TemplatePath(n));
  if (!prefab) {
    eng::Log("error: no level template at \"" + TemplatePath(n) + "\"");
    return;
  }
  eng::GameObject* copy = eng::Instantiate(prefab, nullptr);
  if (!copy) return;
  currentLevel = copy->GetComponent<Level>();
  copy->SetActive(true);
  if (!currentLevel) eng::Log("error: level template \"" + TemplatePath(n) + "\" has no Level at its root");
  lastPlayedLevelNum = n;
  // The level's smashers are made with it, so a throw does not build one in its frame.
  if (PlayerShootingController::Instance) PlayerShootingController::Instance->PrepareSmashers();
  GameManager::LevelLoaded();
}

}  // namespace game
