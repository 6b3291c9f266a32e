#include "HeldCrowd.h"

#include "LevelsCrowd.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/FileText.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRead.h"
#include "engine/core/JsonWrite.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using json = eng::Json;

std::string MakeTempDir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "held crowd: cannot make a temporary folder\n");
    std::exit(2);
  }
  return pattern;
}

json ReadFile(const fs::path& p) {
  std::string text;
  json j;
  eng::JsonError fault;
  if (!eng::ReadFileText(p.string(), text) || !eng::ReadJson(text, j, &fault)) {
    std::fprintf(stderr, "held crowd: cannot read %s %s\n", p.c_str(), fault.what.empty() ? "" : fault.Text().c_str());
    std::exit(2);
  }
  return j;
}

void WriteFile(const fs::path& p, const json& j) {
  std::ofstream out(p);
  out << eng::WriteJson(j);
}

// Every component of a tree of objects (a template, or a scene's list of objects).
void ForEachComponent(json& o, const std::function<void(json&)>& f) {
  if (o.IsArray()) {
    for (json& c : o) ForEachComponent(c, f);
    return;
  }
  if (!o.IsObject()) return;
  if (o.Contains("components"))
    for (json& c : o["components"]) f(c);
  if (o.Contains("children")) ForEachComponent(o["children"], f);
  if (o.Contains("objects")) ForEachComponent(o["objects"], f);
}

// Visits every object of a tree; `f` returns false to take the object out of its parent.
template <class F>
void KeepObjects(json& o, F&& f) {
  if (!o.Contains("children")) return;
  json kept = json::Array();
  for (json& c : o["children"])
    if (f(c)) {
      KeepObjects(c, f);
      kept.PushBack(c);
    }
  o["children"] = std::move(kept);
}

bool HasComponent(const json& o, const char* type) {
  if (o.Contains("components"))
    for (const json& c : o["components"])
      if (c.TextOr("type", "") == type) return true;
  return false;
}

// A held crowd is refilled after every kill, and a level played well kills several hundred:
// the crowd's copies several times over, and room for the kills besides.
constexpr int kEnemiesPerHeldEnemy = 8;
constexpr int kEnemiesForKills = 1000;
constexpr int kTweensPerHeldEnemy = 2;
constexpr int kTweensBesideTheCrowd = 256;
// The crowd's speed next to the runner, as a share of the runner's: slower, so the crowd
// gathers a few steps behind instead of reaching it.
constexpr float kNearSpeedLow = 0.9f, kNearSpeedHigh = 0.97f;

}  // namespace

std::string MakeHeldCrowdContent(const std::string& from, const HeldCrowdOptions& o) {
  std::string levelName;
  LevelsLargestCrowd(from, levelName);
  if (levelName.empty()) {
    std::fprintf(stderr, "held crowd: no level in %s asks for a crowd\n", from.c_str());
    std::exit(2);
  }
  const fs::path to = MakeTempDir("bench_game_play_content");
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  json level = ReadFile(to / "Resources/Levels" / (levelName + ".json"));
  KeepObjects(level, [&](json& obj) {
    if (HasComponent(obj, "EnemySpawnCountChanger")) return false;
    if (obj.Contains("components"))
      for (json& c : obj["components"])
        if (c.TextOr("type", "") == "EnemySpawnerController") {
          for (json& range : c["enemyCountsInChase"]) range = json::Array({o.crowd, o.crowd});
          for (json& delay : c["enemySpawnDelays"]) delay = 0.0;
        }
    return true;
  });
  WriteFile(to / "Resources/Levels/Level1.json", level);

  // A player who reaches that level has bought upgrades: the starting power and width they give.
  json player = ReadFile(to / "Resources/Templates/Player.json");
  float runnerSpeed = 0;
  ForEachComponent(player, [&](json& c) {
    const std::string_view type = c.TextOr("type", "");
    if (type == "PlayerShootingController") {
      c["startingPower"] = o.power;
      c["startingWidth"] = o.width;
    }
    if (type == "PlayerMovementController" && c.Contains("defaultMovementSpeed"))
      runnerSpeed = c["defaultMovementSpeed"][1].AsFloat();
  });
  WriteFile(to / "Resources/Templates/Player.json", player);

  json enemy = ReadFile(to / "Resources/Templates/Enemy.json");
  ForEachComponent(enemy, [&](json& c) {
    if (c.TextOr("type", "") != "EnemyController" || !c.Contains("layerDistances") || !c.Contains("layerSpeeds")) return;
    const json& distances = c["layerDistances"];
    json& speeds = c["layerSpeeds"];
    size_t nearest = 0;
    for (size_t i = 1; i < distances.size() && i < speeds.size(); ++i)
      if (distances[i].AsFloat() < distances[nearest].AsFloat()) nearest = i;
    if (nearest < speeds.size()) speeds[nearest] = json::Array({runnerSpeed * kNearSpeedLow, runnerSpeed * kNearSpeedHigh});
  });
  WriteFile(to / "Resources/Templates/Enemy.json", enemy);

  json scene = ReadFile(to / "scene.json");
  const int enemies = o.crowd * kEnemiesPerHeldEnemy + kEnemiesForKills;
  const int tweens = o.crowd * kTweensPerHeldEnemy + kTweensBesideTheCrowd;
  ForEachComponent(scene, [&](json& c) {
    const std::string_view type = c.TextOr("type", "");
    if (type == "LevelManager") c["levelCount"] = 1;
    if (type == "ObjectPooler")
      for (json& pool : c["pools"])
        if (pool.TextOr("tag", "") == "Enemy") pool["size"] = std::max(int(pool.NumberOr("size", 0)), enemies);
    if (type == "TweenSettings") c["capacity"] = std::max(int(c.NumberOr("capacity", 0)), tweens);
  });
  WriteFile(to / "scene.json", scene);
  return to.string();
}

}  // namespace bench
