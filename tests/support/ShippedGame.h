#pragma once
// The shipped game started headless, as the tests that judge what a player sees play it: the
// scene and levels from content/ (the target defines SHIPPED_CONTENT_DIR), a fixed seed, a
// screen of the test's choosing, and saves in a data folder of the test's own that hold the
// level to play and any other values, written before the scene reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"

#ifndef SHIPPED_CONTENT_DIR
#error "a target using ShippedGame.h defines SHIPPED_CONTENT_DIR (the repository's content folder)"
#endif

namespace testsupport {

struct ShippedGameSetup {
  int level = 1;
  int width = 390, height = 844;
  uint64_t seed = 7;
};
using SavedInts = std::vector<std::pair<std::string, int32_t>>;

// Points the saves at `dataDir`, writes the level and `saves`, puts the phase back at the start
// (a phase is process-wide) and starts `game`; a failure carries the game's own error.
inline ::testing::AssertionResult StartShippedGame(app::GameApp& game, const std::filesystem::path& dataDir,
                                                   const ShippedGameSetup& setup, const SavedInts& saves = {}) {
  eng::SetDataDirectory(dataDir.string());
  game::SaveSystem<int32_t>::Save("lastLevelNum", setup.level);
  for (const auto& [key, value] : saves) game::SaveSystem<int32_t>::Save(key, value);
  game::GameManager::SetGamePhase(game::GameManager::GamePhase::Start);
  app::AppOptions o;
  o.headless = true;
  o.seed = setup.seed;
  o.seedGiven = true;
  o.dataDir = dataDir.string();
  o.contentDir = SHIPPED_CONTENT_DIR;
  o.screenWidth = setup.width;
  o.screenHeight = setup.height;
  o.screenGiven = true;
  std::string error;
  if (!game.Start(o, error)) return ::testing::AssertionFailure() << "the shipped game did not start: " << error;
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
