#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Transform;
}

namespace game {

class Level;

// Owns the level in play: maps the level number to a template, replaces the level object on
// every load and remembers both numbers across runs.
class LevelManager : public eng::Component {
  ENG_REFLECT(LevelManager);

 public:
  static inline LevelManager* Instance = nullptr;

  void NextLevel();
  void RestartLevel();
  int GetLevelNum() const { return currentLevelNum; }
  int GetLastPlayedLevelNum() const { return lastPlayedLevelNum; }
  bool isThisLastLevel() const { return currentLevelNum == levelCount; }
  Level* GetLevel() const { return currentLevel.get(); }
  // The root of the level in play; smashers are thrown under it. Without a level (no
  // templates configured) the manager's own object stands in, so throws still have a parent.
  eng::Transform* GetLevelTransform() const;
  // The template path for a number: folderName/levelNameWithoutLevelNumber + n.
  std::string TemplatePath(int n) const;

  void OnCreated() override;
  void OnFirstRun() override;
  void OnDestroyed() override;

 private:
  void LoadLevel(bool restart);
  // A copy of template n at the top of the scene, or none when it is missing or broken.
  eng::GameObject* CopyTemplate(int n);
  // A level with no finish line gets one, with a content error: it would never end.
  void EnsureFinishLine(eng::GameObject& level, int n);
  // Asks for the template the next level will want, where templates are fetched.
  void PrefetchNextLevel() const;

  std::string folderName = "Levels";
  std::string levelNameWithoutLevelNumber = "Level";
  int levelCount = 0;
  int currentLevelNum = 1;
  // Null once the level object is gone, whoever destroyed it.
  eng::Ref<Level> currentLevel;
  bool isFirstLevel = true;
  int lastPlayedLevelNum = 0;
  bool lockFPS = false;
  int targetFrameRate = 60;
};

}  // namespace game
