// The game as a player plays it, no drawing: the real scene and levels, a bot that taps to
// start, steers into the crowd and presses NEXT or RETRY, so smashers are thrown, enemies die,
// money is earned (coins or floating texts), gates are taken and levels change. Saves are on
// unless --saves off. Each frame is timed and its heap allocations counted (every malloc and
// operator new, aligned forms included); the bot acts between frames.
//
// Two kinds of play:
//   shipped levels: levels 1, 2, ... from a fresh save, as they ship (--levels N);
//   held crowds:    the level with the levels' largest crowd, its crowd held at N enemies
//                   (--crowds 25,50,...; "largest" is the levels' largest crowd, read from
//                   them), in a copy of the content made for the run (HeldCrowd.h): one spawn
//                   a frame, the runner out of the crowd's reach, the starting power and width
//                   of a player who reached that level (--power, --width). Each play fills the
//                   crowd first; only the frames after it is full and before the finish line
//                   are measured (at most --frames of them), so a row measures the crowd it
//                   names. A row whose mean live count is more than 10 % under its name fails
//                   the run (exit 1). The level is played --plays times in a row.
// Beside every figure: the live enemies (mean, least) and the overlapping pairs of colliders
// after each frame (mean, most).
// The first level (or play) is the warm-up: its figures are printed apart. A level load (the
// press of NEXT or RETRY) is not a frame; its allocations are printed apart too.
//
//   bench_game_play [--levels N] [--crowds A,B,...|none] [--plays N] [--frames N] [--saves on|off]
//                   [--fades on|off] [--seed N] [--trap-allocations] [--expect-no-allocations]
//
// --fades off switches off every see-through fade over the runner (drums, enemies, obstacles)
// before each frame, outside its timing: the same play without their cost, so the two runs side
// by side (under callgrind, say) give what the fades cost a frame. The play stays the same.
//
// --expect-no-allocations makes the run fail (exit 1) when any frame after the warm-up
// allocated: the suite runs a short play so.
//
// Content comes from $GAME_CONTENT_DIR, else the folder the build was made from.
//
// The same seed gives the same play: the "play" and "crowd" lines (frames, wins, fails, money,
// live enemies and pairs) let two builds show that they played the same game.
// bench/game/compare.sh runs this benchmark built from an older commit and from this tree,
// alternately, and prints the ratio; under callgrind it counts the measured frames of the
// plays after the warm-up, the calls of bench::StepMeasuredFrame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "HeldCrowd.h"
#include "LevelsCrowd.h"
#include "LoadAverage.h"
#include "PlayBot.h"
#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"

namespace bench {
// A measured frame of a play after the warm-up, apart from every other frame so that callgrind
// can count just these (--toggle-collect=bench::StepMeasuredFrame*).
__attribute__((noinline)) void StepMeasuredFrame(eng::HeadlessDriver& driver) {
  driver.StepFrame();
  asm volatile("");  // not folded into the caller
}
}  // namespace bench

namespace {

namespace fs = std::filesystem;
using game::GameManager;

constexpr int kLargestCrowd = -1;  // "largest" in --crowds
constexpr double kHeldShare = 0.9;  // a row's mean live count at least this share of its name

struct Options {
  int levels = 20;
  std::vector<int> crowds{25, 50, 100, kLargestCrowd, 200, 400, 800};
  int plays = 3;
  int64_t frames = 0;  // measured frames a held-crowd play at most (0: to the finish line)
  bool saves = true;
  bool fades = true;
  uint64_t seed = 7;
  bool trap = false;
  bool expectNone = false;  // exit 1 if a frame after the warm-up allocated
  int power = 10;
  float width = 1.6f;
};

struct Frames {
  std::vector<double> micros;
  std::vector<size_t> allocations;
  std::vector<int> live;     // enemies listed by the spawner after the frame
  std::vector<size_t> pairs;  // colliders overlapping after the frame
  size_t loadAllocations = 0;
  int loads = 0;

  double MeanLive() const {
    double sum = 0;
    for (int l : live) sum += l;
    return live.empty() ? 0 : sum / double(live.size());
  }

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
    double pairSum = 0;
    for (size_t p : pairs) pairSum += double(p);
    std::printf("  %-9s live enemies mean %.1f, least %d; overlapping pairs mean %.1f, most %zu\n", "", MeanLive(),
                *std::min_element(live.begin(), live.end()), pairSum / double(pairs.size()),
                *std::max_element(pairs.begin(), pairs.end()));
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

void SetSaves(bool on) {
  game::SaveSystem<int32_t>::isSaveSystenOn = on;
  game::SaveSystem<float>::isSaveSystenOn = on;
  game::SaveSystem<bool>::isSaveSystenOn = on;
  game::SaveSystem<std::string>::isSaveSystenOn = on;
}

struct Play {
  Frames warmup, measured;
  Frames other;  // held crowds: frames of the later plays while filling and after the finish line
  int wins = 0, fails = 0;
  float money = 0;
  size_t startUpLeft = 0;  // pieces of start-up work still waiting when the warm-up ended
};

// The start-up's work left for later frames (the enemy pool's copies, the sounds) is done a
// time budget a frame, so how much of it falls into the measured frames depends on the speed
// of the machine: natively it is done within the warm-up, under callgrind (fifty times slower)
// a crowd of 800's copies would still be built a few a frame through the measured play. What
// is left when the warm-up ends is finished then, outside the timed frames; it does not change
// the play.
void FinishStartUpWork(app::GameApp& game, Play& play) {
#if __has_include("engine/core/SlicedWork.h")
  eng::World& world = game.world();
  play.startUpLeft = world.slicedWork().pending();
  world.slicedWork().RunAll(world);
#else
  (void)game, (void)play;  // an older build without it: everything was made at once
#endif
}

int LiveEnemies() {
  auto* spawner = game::EnemySpawnerController::Instance;
  return spawner ? int(spawner->EnemyCount()) : 0;
}

// Plays until `levelsDone` levels have ended (won or lost) or the frame cap. With `crowd` > 0
// a frame of a later play is measured only once the crowd is full and before the finish line.
// Every fade in the world switched off: a level load and a copy made in play bring new ones.
// Told by its registered name, so that compare.sh's older bases, which may have none, build.
void SwitchOffFades(eng::GameObject& o) {
  for (const auto& c : o.components())
    if (c->enabled() && c->typeInfo() && c->typeInfo()->name == "FadeOverRunner") c->SetEnabled(false);
  for (eng::Transform* child : o.transform().children()) SwitchOffFades(child->gameObject());
}

Play RunPlay(const Options& o, const std::string& contentDir, int levelsDone, int crowd) {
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
    eng::PhysicsSystem& physics = game.world().Get<eng::PhysicsSystem>();
    int ended = 0;
    bool filled = false;        // this play's crowd has been full
    int64_t measuredHere = 0;   // measured frames of this play
    const int64_t frameCap = int64_t(levelsDone) * 150 * 60;  // 150 s a level at most
    for (int64_t f = 0; f < frameCap && ended < levelsDone && !bot.stuck(); ++f) {
      const size_t beforeLoad = bench::AllocationCount();
      Frames& before = ended == 0 ? play.warmup : crowd > 0 ? play.other : play.measured;
      if (bot.BeforeFrame()) {
        before.loadAllocations += bench::AllocationCount() - beforeLoad;
        ++before.loads;
        filled = false;
        measuredHere = 0;
        if (++ended == levelsDone) break;
        if (ended == 1) FinishStartUpWork(game, play);
      }
      const bool running = GameManager::GetGamePhase() == GameManager::GamePhase::Running;
      if (crowd > 0 && running && LiveEnemies() >= crowd) filled = true;
      if (crowd > 0 && running && filled && o.frames > 0 && measuredHere >= o.frames) {
        GameManager::PlayerFailed();  // enough frames: the play ends here, RETRY starts the next
        continue;
      }
      const bool measure = ended > 0 && (crowd == 0 || (running && filled));
      Frames& now = ended == 0 ? play.warmup : measure ? play.measured : play.other;
      if (crowd > 0 && running && filled) ++measuredHere;
      if (!o.fades)
        for (eng::Transform* root : game.world().roots()) SwitchOffFades(root->gameObject());
      if (o.trap && ended > 0) bench::TrapAllocations(true);
      const size_t allocsBefore = bench::AllocationCount();
      const auto start = std::chrono::steady_clock::now();
      if (measure) bench::StepMeasuredFrame(game.driver());
      else game.driver().StepFrame();
      const auto end = std::chrono::steady_clock::now();
      const size_t allocs = bench::AllocationCount() - allocsBefore;
      bench::TrapAllocations(false);
      now.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      now.allocations.push_back(allocs);
      now.live.push_back(LiveEnemies());
      now.pairs.push_back(physics.contactCount());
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
  if (!p.other.micros.empty()) p.other.Print("unmeasured");
  p.measured.Print("measured");
  if (p.startUpLeft) std::printf("  start-up work still waiting when the warm-up ended, finished then: %zu tasks\n", p.startUpLeft);
  std::printf("  play: %zu frames, %d won, %d lost, money %.1f\n",
              p.warmup.micros.size() + p.other.micros.size() + p.measured.micros.size(), p.wins, p.fails,
              double(p.money));
  std::fflush(stdout);
}

bool ParseList(const char* s, std::vector<int>& out) {
  out.clear();
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item == "largest") {
      out.push_back(kLargestCrowd);
      continue;
    }
    char* end = nullptr;
    const long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end || v < 1 || v > 2000) return false;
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
    else if (flag == "--frames") o.frames = std::strtoll(v, &end, 10);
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
    } else if (flag == "--fades") {
      if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0) return false;
      o.fades = std::strcmp(v, "on") == 0;
      continue;
    } else return false;
    if (!end || *end) return false;
  }
  return o.levels >= 0 && o.plays >= 2 && o.frames >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: bench_game_play [--levels N] [--crowds A,B,...|largest|none] [--plays N>=2] [--frames N] "
                 "[--saves on|off] [--fades on|off] [--seed N] [--trap-allocations] [--expect-no-allocations]\n");
    return 2;
  }
  eng::SetLogEcho(false);
  SetSaves(o.saves);
  bench::PrintLoadAverage("game play");
  std::printf("game play: saves %s, fades %s, seed %llu, a frame is 1/60 s of game time\n", o.saves ? "on" : "off",
              o.fades ? "on" : "off", (unsigned long long)o.seed);
  size_t allocatedAfterWarmUp = 0;
  int rowsUnderName = 0;
  const std::string content = eng::ContentRoot();  // $GAME_CONTENT_DIR, else the build's
  std::printf("game play: content from %s\n", content.c_str());
  if (o.levels > 0) {
    char what[160];
    std::snprintf(what, sizeof what, "shipped levels from level 1, %d levels played:", o.levels);
    const Play play = RunPlay(o, content, o.levels, 0);
    PrintPlay(what, play);
    allocatedAfterWarmUp += Allocations(play.measured);
  }
  std::string largestLevel;
  const int largest = o.crowds.empty() ? 0 : bench::LevelsLargestCrowd(content, largestLevel);
  if (!o.crowds.empty())
    std::printf("game play: the levels' largest crowd is %d (%s); the held crowds play that level\n", largest,
                largestLevel.c_str());
  for (int asked : o.crowds) {
    const int crowd = asked == kLargestCrowd ? largest : asked;
    if (crowd < 1) continue;
    bench::HeldCrowdOptions ho;
    ho.crowd = crowd;
    ho.power = o.power;
    ho.width = o.width;
    const std::string crowdContent = bench::MakeHeldCrowdContent(content, ho);
    eng::ClearPrefabCache();  // templates are cached by path, and every crowd has its own Level1
    char what[200];
    std::snprintf(what, sizeof what, "%s, crowd held at %d%s, played %d times:", largestLevel.c_str(), crowd,
                  asked == kLargestCrowd ? " (the levels' largest)" : "", o.plays);
    const Play play = RunPlay(o, crowdContent, o.plays, crowd);
    PrintPlay(what, play);
    allocatedAfterWarmUp += Allocations(play.measured) + Allocations(play.other);
    const double live = play.measured.MeanLive();
    if (play.measured.micros.empty() || live < kHeldShare * crowd) {
      std::printf("  FAILED: the crowd held at %d had a mean of %.1f live enemies in %zu measured frames "
                  "(at least %.0f expected)\n", crowd, live, play.measured.micros.size(), kHeldShare * crowd);
      ++rowsUnderName;
    }
    std::error_code ec;
    fs::remove_all(crowdContent, ec);
  }
  bench::PrintLoadAverage("game play");
  if (o.expectNone && allocatedAfterWarmUp > 0) {
    std::fprintf(stderr, "game play: %zu allocations in frames after the warm-up (none expected); "
                 "--trap-allocations shows where\n", allocatedAfterWarmUp);
    return 1;
  }
  if (rowsUnderName > 0) {
    std::fprintf(stderr, "game play: %d crowd rows held fewer enemies than they name\n", rowsUnderName);
    return 1;
  }
  return 0;
}
