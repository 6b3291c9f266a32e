#pragma once
// Small scenes for the combat and pool tests: templates made in memory, a player stand-in, and
// the managers an enemy's death talks to.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameManager.h"
#include "support/UniqueTempDir.h"

namespace combat_test {

inline eng::Prefab PrefabFromJson(const std::string& path, const std::string& text) {
  auto data = std::make_shared<eng::PrefabData>();
  data->path = path;
  data->file = path + ".json";
  EXPECT_TRUE(eng::ReadJson(text, data->root)) << path;
  return eng::Prefab{data};
}

// Loads `text` as one scene load (all created callbacks see the whole tree, first runs after).
inline eng::GameObject* Load(eng::World& world, const std::string& text) {
  int before = int(world.roots().size());
  eng::LoadSceneText(world, text, "test.json");
  if (int(world.roots().size()) <= before) return nullptr;
  return &world.roots().back()->gameObject();
}

// A fresh world, data folder, log and phase for each test.
struct SceneFixture : ::testing::Test {
  std::filesystem::path dataDir;
  std::unique_ptr<eng::World> world;
  std::unique_ptr<eng::PlatformRecorders> rec;

  void SetUp() override {
    dataDir = testsupport::MakeUniqueTempDir("combat");
    eng::SetDataDirectory(dataDir.string());
    eng::SetLogEcho(false);
    eng::ClearLog();
    world = std::make_unique<eng::World>();
    rec = std::make_unique<eng::PlatformRecorders>(eng::Platform::InstallRecorders());
    game::GameManager::SetGamePhase(game::GameManager::GamePhase::Running);
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(dataDir);
  }
  // Whole fixed steps of 0.02 s.
  void FixedSteps(int n) {
    for (int i = 0; i < n; ++i) world->Step(0.02f);
  }
  void Seconds(float s, float dt = 0.01f) {
    int n = int(s / dt + 0.5f);
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  int LogCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : eng::LogLines()) n += l == line;
    return n;
  }
};

}  // namespace combat_test

namespace combat_test {

// An enemy template: trigger volume tagged "Enemy", kinematic body, a body child and one
// splash image. `extraFields` is spliced into the EnemyController's fields.
inline std::string EnemyJson(const std::string& extraFields = "") {
  return R"({"name": "Enemy", "tag": "Enemy", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 1.5, 0.6]},
      {"type": "Rigidbody", "isKinematic": false},
      {"type": "EnemyController", "ownCollider": ".", "rb": ".", "visualTransform": "Body",
       "splashImages": ["Splash"])" +
         (extraFields.empty() ? std::string() : ", " + extraFields) + R"(}],
    "children": [{"name": "Body"}, {"name": "Splash", "active": false}]})";
}

// The character stand-in: tagged "Player", a trigger volume and a kinematic body, with the
// movement controller that publishes the player's position.
inline std::string PlayerJson(float z = 0) {
  return R"({"name": "Player", "tag": "Player", "position": [0, 0, )" + std::to_string(z) +
         R"(], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]},
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "PlayerMovementController", "rb": "."}]})";
}

}  // namespace combat_test
