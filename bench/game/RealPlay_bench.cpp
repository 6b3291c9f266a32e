// The game as a player plays it, no drawing: the real scene and levels, a bot that taps to
// start, steers into the crowd and presses NEXT or RETRY, so smashers are thrown, enemies die,
// money is earned (coins or floating texts), gates are taken and levels change. Saves are on
// unless --saves off. Each frame is timed and its heap allocations counted (every malloc and
// operator new, aligned forms included); the bot acts between frames.
//
// Two kinds of play:
//   shipped levels: levels 1, 2, ... from a fresh save, as they ship (--levels N);
//   fixed crowds:   level 20 with its crowd held at N enemies (--crowds 25,50,...): the
//                   spawner's counts set to N, its delays to 0.02 s, its crowd raisers taken
//                   out, and the player's starting power and width raised to what a player at
//                   level 20 has bought (--power, --width), in a copy of the content made for
//                   the run; the level is played --plays times in a row.
// The first level (or play) is the warm-up: its figures are printed apart. A level load (the
// press of NEXT or RETRY) is not a frame; its allocations are printed apart too.
//
//   bench_game_play [--levels N] [--crowds A,B,...] [--plays N] [--saves on|off] [--seed N]
//                   [--trap-allocations] [--expect-no-allocations]
//
// --expect-no-allocations makes the run fail (exit 1) when any frame after the warm-up
// allocated: the suite runs a short play so.
//
// Content comes from $GAME_CONTENT_DIR, else the folder the build was made from.
//
// The same seed gives the same play: the "play" line (frames, wins, fails, money) lets two
// builds show that they played the same game. bench/game/compare.sh runs this benchmark built
// from an older commit and from this tree, alternately, and prints the ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "LoadAverage.h"
#include "PlayBot.h"
#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Options {
  int levels = 20;
  std::vector<int> crowds{25, 50, 100, 200, 400};
  int plays = 3;
  bool saves = true;
  uint64_t seed = 7;
  bool trap = false;
  bool expectNone = false;  // exit 1 if a frame after the warm-up allocated
  int power = 10;
  float width = 1.6f;
};

struct Frames {
  std::vector<double> micros;
  std::vector<size_t> allocations;
  size_t loadAllocations = 0;
  int loads = 0;

  void Print(const char* label) const {
    if (micros.empty()) {
      std::printf("  %-9s no frames\n", label);
      return;
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double m : micros) sum += m;
    size_t allocs = 0, allocating = 0;
    for (size_t a : allocations) {
      allocs += a;
      allocating += a ? 1 : 0;
    }
    const size_t n = sorted.size();
    std::printf(
        "  %-9s %6zu frames: median %7.1f us, p99 %7.1f, worst %8.1f, mean %7.1f; allocations %.3f per frame "
        "(%zu in %zu frames); %d loads, %zu allocations in them\n",
        label, n, sorted[n / 2], sorted[std::min(n - 1, n * 99 / 100)], sorted.back(), sum / double(n),
        double(allocs) / double(n), allocs, allocating, loads, loadAllocations);
  }
};

std::string MakeTempDir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "game play: cannot make a temporary folder\n");
    std::exit(2);
  }
  return pattern;
}

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    std::fprintf(stderr, "game play: cannot read %s\n", p.c_str());
    std::exit(2);
  }
  return j;
}

void WriteJson(const fs::path& p, const json& j) {
  std::ofstream out(p);
  out << j.dump();
}

// Visits every object of a tree; `f` returns false to take the object out of its parent.
template <class F>
void KeepObjects(json& o, F&& f) {
  if (!o.contains("children")) return;
  json kept = json::array();
  for (json& c : o["children"])
    if (f(c)) {
      KeepObjects(c, f);
      kept.push_back(c);
    }
  o["children"] = kept;
}

bool HasComponent(const json& o, const char* type) {
  if (o.contains("components"))
    for (const json& c : o["components"])
      if (c.value("type", "") == type) return true;
  return false;
}

// A held crowd is refilled at once after every kill, and a level 20 played well kills several
// hundred: the crowd's copies several times over, and room for the kills besides.
constexpr int kEnemiesPerHeldEnemy = 8;
constexpr int kEnemiesForKills = 1000;
constexpr int kTweensPerHeldEnemy = 2;
constexpr int kTweensBesideTheCrowd = 256;

// A copy of the content where the only level is level 20 with its crowd held at `crowd`.
std::string MakeCrowdContent(const std::string& from, int crowd, int power, float width) {
  const fs::path to = MakeTempDir("bench_game_play_content");
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  json level = ReadJson(to / "Resources/Levels/Level20.json");
  KeepObjects(level, [&](json& o) {
    if (HasComponent(o, "EnemySpawnCountChanger")) return false;
    if (o.contains("components"))
      for (json& c : o["components"])
        if (c.value("type", "") == "EnemySpawnerController")
        {
          for (json& range : c["enemyCountsInChase"]) range = json::array({crowd, crowd + 1});
          // Quick enough that the crowd fills within seconds and a kill is replaced at once.
          for (json& delay : c["enemySpawnDelays"]) delay = 0.02;
        }
    return true;
  });
  WriteJson(to / "Resources/Levels/Level1.json", level);
  // A player who reaches level 20 has bought upgrades: the starting power and width they give.
  json player = ReadJson(to / "Resources/Templates/Player.json");
  std::function<void(json&)> upgrade = [&](json& o) {
    if (o.contains("components"))
      for (json& c : o["components"])
        if (c.value("type", "") == "PlayerShootingController") {
          c["startingPower"] = power;
          c["startingWidth"] = width;
        }
    if (o.contains("children"))
      for (json& c : o["children"]) upgrade(c);
  };
  upgrade(player);
  WriteJson(to / "Resources/Templates/Player.json", player);
  json scene = ReadJson(to / "scene.json");
  // The pools sized for the crowd, as the shipped ones are for the shipped levels: enough
  // enemies that a level's turnover never reaches a copy still in play (the pool would grow
  // by one copy per request then), and tween records for every enemy's tweens at once.
  const int enemies = crowd * kEnemiesPerHeldEnemy + kEnemiesForKills;
  const int tweens = crowd * kTweensPerHeldEnemy + kTweensBesideTheCrowd;
  std::function<void(json&)> setCount = [&](json& o) {
    if (o.contains("components"))
      for (json& c : o["components"]) {
        const std::string type = c.value("type", "");
        if (type == "LevelManager") c["levelCount"] = 1;
        if (type == "ObjectPooler")
          for (json& pool : c["pools"])
            if (pool.value("tag", "") == "Enemy") pool["size"] = std::max(pool.value("size", 0), enemies);
        if (type == "TweenSettings") c["capacity"] = std::max(c.value("capacity", 0), tweens);
      }
    if (o.contains("children"))
      for (json& c : o["children"]) setCount(c);
  };
  if (scene.contains("objects"))
    for (json& o : scene["objects"]) setCount(o);
  else
    setCount(scene);
  WriteJson(to / "scene.json", scene);
  return to.string();
}

void SetSaves(bool on) {
  game::SaveSystem<int32_t>::isSaveSystenOn = on;
  game::SaveSystem<float>::isSaveSystenOn = on;
  game::SaveSystem<bool>::isSaveSystenOn = on;
  game::SaveSystem<std::string>::isSaveSystenOn = on;
}

struct Play {
  Frames warmup, measured;
  int wins = 0, fails = 0;
  float money = 0;
};

// Plays until `levelsDone` levels have ended (won or lost) or the frame cap.
Play RunPlay(const Options& o, const std::string& contentDir, int levelsDone) {
  const std::string dataDir = MakeTempDir("bench_game_play_data");
  Play play;
  {
    app::AppOptions ao;
    ao.headless = true;
    ao.seed = o.seed;
    ao.seedGiven = true;
    ao.dataDir = dataDir;
    ao.contentDir = contentDir;
    app::GameApp game;
    std::string error;
    if (!game.Start(ao, error)) {
      std::fprintf(stderr, "game play: the game did not start: %s\n", error.c_str());
      std::exit(2);
    }
    bench::PlayBot bot(game);
    int ended = 0;
    const int64_t frameCap = int64_t(levelsDone) * 150 * 60;  // 150 s a level at most
    for (int64_t f = 0; f < frameCap && ended < levelsDone && !bot.stuck(); ++f) {
      Frames& into = ended == 0 ? play.warmup : play.measured;
      const size_t beforeLoad = bench::AllocationCount();
      if (bot.BeforeFrame()) {
        into.loadAllocations += bench::AllocationCount() - beforeLoad;
        ++into.loads;
        if (++ended == levelsDone) break;
      }
      Frames& now = ended == 0 ? play.warmup : play.measured;
      if (o.trap && ended > 0) bench::TrapAllocations(true);
      const size_t before = bench::AllocationCount();
      const auto start = std::chrono::steady_clock::now();
      game.driver().StepFrame();
      const auto end = std::chrono::steady_clock::now();
      const size_t allocs = bench::AllocationCount() - before;
      bench::TrapAllocations(false);
      now.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      now.allocations.push_back(allocs);
    }
    if (bot.stuck()) std::fprintf(stderr, "game play: the bot found no panel button\n");
    play.wins = bot.wins();
    play.fails = bot.fails();
    if (game::MoneyManager::Instance) play.money = game::MoneyManager::Instance->totalMoney;
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  eng::ClearLog();
  return play;
}

size_t Allocations(const Frames& f) {
  size_t n = 0;
  for (size_t a : f.allocations) n += a;
  return n;
}

void PrintPlay(const char* what, const Play& p) {
  std::printf("%s\n", what);
  p.warmup.Print("warm-up");
  p.measured.Print("measured");
  std::printf("  play: %zu frames, %d won, %d lost, money %.1f\n", p.warmup.micros.size() + p.measured.micros.size(),
              p.wins, p.fails, double(p.money));
  std::fflush(stdout);
}

bool ParseList(const char* s, std::vector<int>& out) {
  out.clear();
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end || v < 1 || v > 5000) return false;
    out.push_back(int(v));
  }
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--trap-allocations") {
      o.trap = true;
      continue;
    }
    if (flag == "--expect-no-allocations") {
      o.expectNone = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    char* end = nullptr;
    if (flag == "--levels") o.levels = int(std::strtol(v, &end, 10));
    else if (flag == "--plays") o.plays = int(std::strtol(v, &end, 10));
    else if (flag == "--seed") o.seed = std::strtoull(v, &end, 10);
    else if (flag == "--power") o.power = int(std::strtol(v, &end, 10));
    else if (flag == "--width") o.width = std::strtof(v, &end);
    else if (flag == "--crowds") {
      if (std::strcmp(v, "none") == 0) o.crowds.clear();
      else if (!ParseList(v, o.crowds)) return false;
      continue;
    } else if (flag == "--saves") {
      if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0) return false;
      o.saves = std::strcmp(v, "on") == 0;
      continue;
    } else return false;
    if (!end || *end) return false;
  }
  return o.levels >= 0 && o.plays >= 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: bench_game_play [--levels N] [--crowds A,B,...|none] [--plays N>=2] [--saves on|off] "
                 "[--seed N] [--trap-allocations] [--expect-no-allocations]\n");
    return 2;
  }
  eng::SetLogEcho(false);
  SetSaves(o.saves);
  bench::PrintLoadAverage("game play");
  std::printf("game play: saves %s, seed %llu, a frame is 1/60 s of game time\n", o.saves ? "on" : "off",
              (unsigned long long)o.seed);
  size_t allocatedAfterWarmUp = 0;
  const std::string content = eng::ContentRoot();  // $GAME_CONTENT_DIR, else the build's
  std::printf("game play: content from %s\n", content.c_str());
  if (o.levels > 0) {
    char what[160];
    std::snprintf(what, sizeof what, "shipped levels from level 1, %d levels played:", o.levels);
    const Play play = RunPlay(o, content, o.levels);
    PrintPlay(what, play);
    allocatedAfterWarmUp += Allocations(play.measured);
  }
  for (int crowd : o.crowds) {
    const std::string crowdContent = MakeCrowdContent(content, crowd, o.power, o.width);
    eng::ClearPrefabCache();  // templates are cached by path, and every crowd has its own Level1
    char what[160];
    std::snprintf(what, sizeof what, "level 20, crowd held at %d, played %d times:", crowd, o.plays);
    const Play play = RunPlay(o, crowdContent, o.plays);
    PrintPlay(what, play);
    allocatedAfterWarmUp += Allocations(play.measured);
    std::error_code ec;
    fs::remove_all(crowdContent, ec);
  }
  bench::PrintLoadAverage("game play");
  if (o.expectNone && allocatedAfterWarmUp > 0) {
    std::fprintf(stderr, "game play: %zu allocations in frames after the warm-up (none expected); "
                 "--trap-allocations shows where\n", allocatedAfterWarmUp);
    return 1;
  }
  return 0;
}
