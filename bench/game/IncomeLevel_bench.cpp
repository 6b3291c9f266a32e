// How a rich player's game runs: one level of the shipped content played headless (no
// drawing) for 31 s of game time from a data folder whose saved "incomeLevel" is given, with
// the same tap and weaving drag every time. Every kill then pays 1.15^(level - 1) times its
// reward, which is what makes coin bursts large. Prints, per income level, the wall time per
// game second (the median of the repeats), the coins the HUD made, the balance at the end,
// and the ratio of each level's cost to income level 1's, measured side by side in one run.
//
//   bench_income_level [--levels 1,100] [--level N] [--repeats N] [--budget S]
//
// --budget bounds the wall time of one play: a play that takes longer stops there and its
// figure is the game time it managed (so a build that grinds still gives a figure).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "bench/common/HeadlessPlay.h"
#include "engine/core/Log.h"
#include "engine/driver/InputScript.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/SaveStream.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double kPlaySeconds = 31;
constexpr float kFrame = 1.0f / 60;

struct Options {
  std::vector<int> levels{1, 100};
  int repeats = 3;
  double budget = 60;
  int level = 1;  // the level played, saved as "lastLevelNum"
};

struct Play {
  double wallSeconds = 0;
  double gameSeconds = 0;
  size_t coinsMade = 0;
  size_t mostInFlight = 0;  // sampled every 6th frame, outside the timing
  double money = 0;
};

Play PlayOnce(int level, int incomeLevel, double budget) {
  namespace fs = std::filesystem;
  const std::string dir = bench::MakeDataFolder(fs::temp_directory_path().string(), "income level");
  bench::WriteIntSave(dir, "incomeLevel", incomeLevel);
  bench::WriteIntSave(dir, "lastLevelNum", level);
  Play p;
  {
    app::GameApp game;
    bench::StartPlay(game, dir, kFrame, "income level");
    const int64_t frames = int64_t(kPlaySeconds / kFrame);
    int64_t played = 0;
    while (played < frames && p.wallSeconds <= budget) {
      // Six frames to a reading of the clock, so a cheap frame is not dominated by it.
      const auto start = std::chrono::steady_clock::now();
      for (int k = 0; k < 6 && played < frames; ++k, ++played) game.driver().StepFrame();
      p.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (auto* ui = game::UIManager::Instance) {
        size_t flying = 0;
        for (eng::RectTransform* c : ui->CoinPool()) flying += c->gameObject().activeSelf();
        p.mostInFlight = std::max(p.mostInFlight, flying);
      }
    }
    p.gameSeconds = double(played) * kFrame;
    if (auto* ui = game::UIManager::Instance) p.coinsMade = ui->CoinPool().size();
    if (auto* money = game::MoneyManager::Instance) p.money = money->totalMoney;
    eng::ClearLog();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return p;
}

bool ParseLevels(const char* text, std::vector<int>& out) {
  out.clear();
  for (const char* s = text; *s;) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || v < 1 || v > 1000) return false;
    out.push_back(int(v));
    s = end;
    if (*s == ',') ++s;
    else if (*s) return false;
  }
  return !out.empty();
}

int Usage(FILE* to, int code) {
  std::fprintf(to, "usage: bench_income_level [--levels 1,100] [--level N] [--repeats N] [--budget S]\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") return Usage(stdout, 0);
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_income_level: %s needs a value\n", a.c_str());
      return 2;
    }
    const char* v = argv[++i];
    char* end = nullptr;
    if (a == "--levels") {
      if (!ParseLevels(v, o.levels)) return Usage(stderr, 2);
    } else if (a == "--level") {
      o.level = int(std::strtol(v, &end, 10));
      if (*end || o.level < 1 || o.level > 20) return Usage(stderr, 2);
    } else if (a == "--repeats") {
      o.repeats = int(std::strtol(v, &end, 10));
      if (*end || o.repeats < 1 || o.repeats > 100) return Usage(stderr, 2);
    } else if (a == "--budget") {
      o.budget = std::strtod(v, &end);
      if (*end || !(o.budget > 0 && o.budget <= 3600)) return Usage(stderr, 2);
    } else {
      return Usage(stderr, 2);
    }
  }
  eng::SetLogEcho(false);
  if (std::find(o.levels.begin(), o.levels.end(), 1) == o.levels.end()) o.levels.insert(o.levels.begin(), 1);

  // Repeats interleave the levels, so a busy spell on the shared machine falls on all of them.
  std::vector<std::vector<Play>> plays(o.levels.size());
  for (int r = 0; r < o.repeats; ++r)
    for (size_t i = 0; i < o.levels.size(); ++i) plays[i].push_back(PlayOnce(o.level, o.levels[i], o.budget));

  auto costOf = [](std::vector<Play> runs) {  // wall seconds per game second, the median run
    std::sort(runs.begin(), runs.end(),
              [](const Play& a, const Play& b) { return a.wallSeconds / a.gameSeconds < b.wallSeconds / b.gameSeconds; });
    return runs[runs.size() / 2];
  };
  const Play base = costOf(plays[0]);
  const double baseCost = base.wallSeconds / base.gameSeconds;
  for (size_t i = 0; i < o.levels.size(); ++i) {
    const Play p = costOf(plays[i]);
    const double cost = p.wallSeconds / p.gameSeconds;
    std::printf("income level %3d: %.4f s wall per game second (%.2f s for %.1f of %.0f s played), %zu HUD coins made, "
                "%zu at most in flight, balance %.6g, %.2f x income level 1\n",
                o.levels[i], cost, p.wallSeconds, p.gameSeconds, kPlaySeconds, p.coinsMade, p.mostInFlight, p.money, cost / baseCost);
  }
  std::printf("income level: level %d, %d repeats each, interleaved, median shown; budget %.0f s a play\n", o.level,
              o.repeats, o.budget);
  return 0;
}
