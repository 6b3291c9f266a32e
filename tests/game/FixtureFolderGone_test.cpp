// A fixture that points the game at a folder of its own removes the folder in its TearDown;
// whatever runs after that, as the test ends, must not make it again (the save store once
// opened the folder to close it, leaving thousands of folders holding a lock file behind).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "GameTestRuntime.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "support/TestRuntime.h"
#include "support/UniqueTempDir.h"

namespace {

TEST(FixtureFolder, StaysGoneOnceTheFixtureHasRemovedIt) {
  struct Use {
    const char* what;
    void (*during)();
  };
  const Use uses[] = {
      {"nothing saved or read", [] {}},
      {"a value read", [] { game::SaveSystem<int32_t>::Load("lastLevelNum", 1); }},
      {"a value saved", [] {
         game::SaveSystem<int32_t>::Save("lastLevelNum", 3);
         game::SaveStore::Flush();  // on disk before the folder goes, so removing it never races the writer
       }},
  };
  for (const Use& use : uses) {
    for (bool closedByHand : {false, true}) {
      // The test's own runtime, as every test gets one, inside this test's.
      auto test = std::make_unique<testsupport::TestRuntime>(gametest::ResetStatics, gametest::PrepareRuntime);
      const std::filesystem::path dir = testsupport::MakeUniqueTempDir("fixture");
      eng::SetDataDirectory(dir.string());   // SetUp
      use.during();
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);  // TearDown
      if (closedByHand) game::SaveStore::Close();
      test.reset();                          // the test ends
      EXPECT_FALSE(std::filesystem::exists(dir)) << use.what << (closedByHand ? ", closed by hand" : "");
      std::filesystem::remove_all(dir, ec);
    }
  }
}

}  // namespace
