/*
 * Finds the largest enemy count that the level files of a content folder can ask for.
 * LevelsLargestCrowd gathers and sorts the files, then parses each one; ForEachComponent walks the
 * object tree and hands its components to a callback, which keeps the highest MostOf result. An
 * unreadable file ends the process with code 2, so no result rests on part of the levels.
 */
#include "LevelsCrowd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <vector>

#include "engine/core/FileText.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRead.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using json = eng::Json;

// The most a count range can draw: the game rounds a uniform draw from the range.
int MostOf(const json& range) {
  // Anything but a pair of numbers gives 0, which cannot raise a maximum. The ends may come in
  // either order: [12, 7.5] gives 12.
  if (!range.IsArray() || range.size() != 2 || !range[0].IsNumber() || !range[1].IsNumber()) return 0;
  return int(std::lround(std::max(range[0].AsDouble(), range[1].AsDouble())));
}

void ForEachComponent(const json& o, const std::function<void(const json&)>& f) {
  if (o.IsArray()) {
    for (const json& c : o) ForEachComponent(c, f);
    return;
  }
  if (!o.IsObject()) return;
  if (o.Contains("components"))
    for (const json& c : o["components"]) f(c);
  if (o.Contains("children")) ForEachComponent(o["children"], f);
}

}  // namespace

int LevelsLargestCrowd(const std::string& contentDir, std::string& level) {
  int most = 0;
  level.clear();
  const std::regex name("Level[0-9]+\\.json");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "Resources/Levels"))
    if (std::regex_match(entry.path().filename().string(), name)) files.push_back(entry.path());
  // Directory order is unspecified, so sorting settles which level wins a tie. It goes by text,
  // not number: Level10.json comes before Level2.json.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string text;
    json l;
    eng::JsonError fault;
    if (!eng::ReadFileText(file.string(), text) || !eng::ReadJson(text, l, &fault)) {
      std::fprintf(stderr, "levels: cannot read %s %s\n", file.c_str(), fault.what.empty() ? "" : fault.Text().c_str());
      std::exit(2);
    }
    int here = 0;
    ForEachComponent(l, [&](const json& c) {
      const std::string_view type = c.TextOr("type", "");
      if (type == "EnemySpawnerController" && c.Contains("enemyCountsInChase"))
        for (const json& range : c["enemyCountsInChase"]) here = std::max(here, MostOf(range));
      if (type == "EnemySpawnCountChanger" && c.Contains("enemyCount")) here = std::max(here, MostOf(c["enemyCount"]));
    });
    // A tie keeps the earlier level; with no crowd anywhere the result is 0 and the name stays
    // empty.
    if (here > most) {
      most = here;
      level = file.stem().string();
    }
  }
  return most;
}

}  // namespace bench
