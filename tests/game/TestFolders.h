#pragma once
// A fresh content folder and data folder for one test, in a temporary folder of its own (unique
// per process), with the engine pointed at them and what was read from other folders forgotten;
// gone again with it. Declare it before the test's world, so the world goes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "support/UniqueTempDir.h"

namespace gametest {

class TestFolders {
 public:
  explicit TestFolders(const std::string& prefix)
      : dir_(prefix), root_(dir_.path()) {
    std::filesystem::create_directories(resources());
    std::filesystem::create_directories(root_ / "data");
    eng::SetContentRoot((root_ / "content").string());
    eng::SetDataDirectory((root_ / "data").string());
    eng::ClearPrefabCache();
    eng::AnimatorController::ClearCache();
    eng::SetLogEcho(false);
    eng::ClearLog();
  }
  TestFolders(const TestFolders&) = delete;
  TestFolders& operator=(const TestFolders&) = delete;

  std::filesystem::path resources() const { return root_ / "content" / "Resources"; }
  // Writes a content file by its load path, such as "Templates/Smasher".
  void WriteContent(const std::string& loadPath, const std::string& json) const {
    const std::filesystem::path file = resources() / (loadPath + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

 private:
  testsupport::UniqueTempDir dir_;
  std::filesystem::path root_;
};

}  // namespace gametest
