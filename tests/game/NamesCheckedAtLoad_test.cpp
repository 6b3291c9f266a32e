// Every name the game or its content calls by name (button bindings, delayed calls) is checked
// when the scene loads: the shipped scene has none wrong, and one misspelling is one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/UniqueTempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ContentErrors() {
  std::vector<std::string> out;
  for (const std::string& line : eng::LogLines())
    if (line.rfind("content error", 0) == 0) out.push_back(line);
  return out;
}

// The shipped scene loaded, its first frame run (so the first level is copied too).
std::vector<std::string> LoadShippedScene() {
  eng::SetLogEcho(false);
  eng::ClearLog();
  eng::World world;
  EXPECT_GT(eng::LoadSceneFile(world, eng::ContentRoot() + "/scene.json"), 0);
  world.Step(1.0f / 60);
  return ContentErrors();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(NamesCheckedAtLoad, TheShippedSceneHasNoneWrong) {
  const std::vector<std::string> errors = LoadShippedScene();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(NamesCheckedAtLoad, OneMisspelledBindingIsOneLineNamingItsButton) {
  testsupport::UniqueTempDir dir("names");
  const fs::path content = dir.path() / "content";
  fs::copy(eng::ContentRoot(), content, fs::copy_options::recursive);
  const fs::path hud = content / "Resources" / "Templates" / "HUD.json";
  std::string text = ReadAll(hud);
  const std::string binding = R"("method": "OnClickNextLevelBtn")";
  const size_t at = text.find(binding);
  ASSERT_NE(at, std::string::npos) << "the HUD has no NEXT binding to misspell";
  text.replace(at, binding.size(), R"("method": "OnClickNextLevelButton")");
  std::ofstream(hud) << text;
  eng::SetContentRoot(content.string());

  const std::vector<std::string> errors = LoadShippedScene();
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
  EXPECT_NE(errors[0].find("HUD.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("NextButton"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("OnClickNextLevelButton"), std::string::npos) << errors[0];
}
