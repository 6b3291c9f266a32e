#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/PlayerShootingController.h"
#include "game/flow/FinishController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Templates tried in place of one that does not load, so a broken count cannot stall a load:
// this many earlier ones and as many later.
constexpr int kMostTemplatesTried = 100;
// Draws past the last template that may be turned down for a template not on hand.
constexpr int kMostDraws = 1000;
// Where a finish line goes in a level that has none: past its farthest object, and never
// nearer than this to the start.
constexpr const char* kFinishLineTemplate = "Templates/FinishLine";
constexpr float kFinishBeyondLast = 10;
constexpr float kLeastFinishZ = 40;
}  // namespace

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
  currentLevelNum = RestoredLevelNumber("lastLevelNum", SaveSystem<int32_t>::Load("lastLevelNum", currentLevelNum));
  lastPlayedLevelNum = RestoredTemplateNumber("lastLoadedLevelNum", SaveSystem<int32_t>::Load("lastLoadedLevelNum", 0));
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
  if (Level* level = currentLevel.get()) return &level->transform();
  return &transform();
}

eng::GameObject* LevelManager::CopyTemplate(int n) {
  eng::Prefab prefab = eng::LoadPrefab(TemplatePath(n));
  if (!prefab) return nullptr;
  return eng::Instantiate(prefab, nullptr);
}

void LevelManager::EnsureFinishLine(eng::GameObject& level, int n) {
  if (level.GetComponentInChildren<FinishController>(true)) return;
  // Without a finish the run never ends; one is placed past the farthest thing the level holds.
  float farthest = kLeastFinishZ;
  std::vector<eng::Transform*> open{&level.transform()};
  while (!open.empty()) {
    eng::Transform* t = open.back();
    open.pop_back();
    farthest = std::max(farthest, t->position().z + kFinishBeyondLast);
    for (eng::Transform* c : t->children()) open.push_back(c);
  }
  eng::Logf(eng::LogLevel::Error, "content error: Resources/%s.json: %s: FinishController: a level needs a finish line; one is placed at z %g",
            TemplatePath(n).c_str(), level.path().c_str(), double(farthest));
  if (eng::Prefab finish = eng::LoadPrefab(kFinishLineTemplate)) {
    const eng::Vec3 at{level.transform().position().x, level.transform().position().y, farthest};
    eng::Instantiate(finish, &level.transform(), at, level.transform().rotation());
  } else {
    eng::Log(eng::LogLevel::Error, std::string("error: no finish line template at \"") + kFinishLineTemplate + "\"");
  }
}

void LevelManager::NextLevel() {
  currentLevelNum = NextLevelNumber(currentLevelNum);
  LoadLevel(false);
}

void LevelManager::RestartLevel() { LoadLevel(true); }

void LevelManager::LoadLevel(bool restart) {
  if (isFirstLevel) {
    isFirstLevel = false;
  } else {
    GameManager::ResetGame();
  }
  if (Level* level = currentLevel.get()) {
    world().Destroy(&level->gameObject());
    currentLevel = nullptr;
  }

  int n;
  if (currentLevelNum <= levelCount) {
    n = currentLevelNum;
  } else if ((levelCount == 1 || restart) && lastPlayedLevelNum >= 1) {
    n = lastPlayedLevelNum;
  } else {
    // Where templates are fetched when first wanted (the browser), one on hand is drawn where
    // it can be: a fresh page holds the first ones and those kept from earlier visits. Where
    // every template is on hand, the draws are the same as without that rule.
    int draws = 0;
    do {
      n = world().random().Range(1, levelCount + 1);
    } while (n == lastPlayedLevelNum || (++draws < kMostDraws && !eng::ResourceOnHand(TemplatePath(n))));
  }

  eng::GameObject* copy = CopyTemplate(n);
  if (!copy) {
    // A missing or broken template must not hold the player on a level with no track: another
    // one plays in its place (content errors already said why), the nearest earlier one that
    // loads, else the nearest later one, so that the run is about as hard as the one wanted.
    const std::string wanted = TemplatePath(n);
    const int64_t from = std::min<int64_t>(n, int64_t(levelCount) + 1);
    for (int64_t d = 1; d <= kMostTemplatesTried && !copy; ++d)
      for (const int64_t k : {from - d, from + d})
        if (!copy && k >= 1 && k <= levelCount && (copy = CopyTemplate(int(k)))) n = int(k);
    if (!copy) {
      eng::Log(eng::LogLevel::Error, "error: no level template at \"" + wanted + "\" nor any other of the " + std::to_string(levelCount) +
               "; there is no level to play");
      if (UIManager::Instance) UIManager::Instance->ShowNoLevelToPlay();
      return;
    }
    eng::Log(eng::LogLevel::Error, "error: no level template at \"" + wanted + "\"; \"" + TemplatePath(n) + "\" plays instead");
    eng::PrefetchResource(wanted);  // not fetched yet (offline): it may be there next time
  }
  currentLevel = copy->GetComponent<Level>();
  copy->SetActive(true);
  if (!currentLevel) eng::Log(eng::LogLevel::Error, "error: level template \"" + TemplatePath(n) + "\" has no Level at its root");
  EnsureFinishLine(*copy, n);
  lastPlayedLevelNum = n;
  // The level's smashers are made with it, so a throw does not build one in its frame.
  if (PlayerShootingController::Instance) PlayerShootingController::Instance->PrepareSmashers();
  PrefetchNextLevel();
  GameManager::LevelLoaded();
}

void LevelManager::PrefetchNextLevel() const {
  // Where levels are fetched when first wanted (the browser), the next one is asked for while
  // this one plays, so it is at hand when NEXT is pressed, offline too. Past the last
  // template any of them may come next.
  const int32_t next = NextLevelNumber(currentLevelNum);
  if (next <= levelCount) {
    eng::PrefetchResource(TemplatePath(next));
    return;
  }
  for (int k = 1; k <= levelCount && k <= kMostTemplatesTried; ++k) eng::PrefetchResource(TemplatePath(k));
}

}  // namespace game
