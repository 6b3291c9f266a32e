#include "LevelsCrowd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The most a count range can draw: the game rounds a uniform draw from the range.
int MostOf(const json& range) {
  if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number()) return 0;
  return int(std::lround(std::max(range[0].get<double>(), range[1].get<double>())));
}

void ForEachComponent(const json& o, const std::function<void(const json&)>& f) {
  if (o.is_array()) {
    for (const json& c : o) ForEachComponent(c, f);
    return;
  }
  if (!o.is_object()) return;
  if (o.contains("components"))
    for (const json& c : o["components"]) f(c);
  if (o.contains("children")) ForEachComponent(o["children"], f);
}

}  // namespace

int LevelsLargestCrowd(const std::string& contentDir, std::string& level) {
  int most = 0;
  level.clear();
  const std::regex name("Level[0-9]+\\.json");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "Resources/Levels"))
    if (std::regex_match(entry.path().filename().string(), name)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    const json l = json::parse(in, nullptr, false);
    if (l.is_discarded()) {
      std::fprintf(stderr, "levels: cannot read %s\n", file.c_str());
      std::exit(2);
    }
    int here = 0;
    ForEachComponent(l, [&](const json& c) {
      const std::string type = c.value("type", "");
      if (type == "EnemySpawnerController" && c.contains("enemyCountsInChase"))
        for (const json& range : c["enemyCountsInChase"]) here = std::max(here, MostOf(range));
      if (type == "EnemySpawnCountChanger" && c.contains("enemyCount")) here = std::max(here, MostOf(c["enemyCount"]));
    });
    if (here > most) {
      most = here;
      level = file.stem().string();
    }
  }
  return most;
}

}  // namespace bench
