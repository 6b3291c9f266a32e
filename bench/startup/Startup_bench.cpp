// Start-up costs: the headless runner from process start to its first frame (run as a real
// process, exit included, best and median of several runs), and the time to load a level
// template: reading and parsing the file (first load) and making the copy (every load).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadAverage.h"
#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/LevelManager.h"

// POSIX has programs declare this variable themselves. It is handed to posix_spawn so that the
// runner inherits this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes its own copy, so the caller's list keeps its order. The list must not be empty. With 15
// runs it returns v[7], the eighth smallest; with an even count it returns the upper of the two
// middle values.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One run of the runner for a single frame; -1 when it could not be started or failed.
double RunnerMilliseconds(const std::string& runner, const std::string& dataDir) {
  // args owns the text and argv only points into it, so args must not grow or go away before the
  // spawn. The null at the end is how posix_spawn finds the end of the list.
  std::vector<std::string> args = {runner, "--seed", "1", "--frames", "1", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Descriptors 1 and 2 go to /dev/null, which keeps the child's output out of this report.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts after the arguments and redirections are set up, so only the spawn, the run
  // and the exit are timed.
  const auto start = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, runner.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return -1;
  int status = 0;
  // A run ended by a signal or with a non-zero exit code counts as failed, so its time never
  // reaches the statistics.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Milliseconds(start, Clock::now());
}

void MeasureRunner(const std::string& runner, const std::string& dataDir) {
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    const double ms = RunnerMilliseconds(runner, dataDir);
    // A single failed run gives up the whole measurement, so the summary below is always over 15
    // good runs.
    if (ms < 0) {
      std::printf("start-up: the headless runner %s did not run\n", runner.c_str());
      return;
    }
    runs.push_back(ms);
  }
  std::printf("start-up: headless runner, process start to first frame and exit: best %.1f ms, median %.1f ms\n",
              *std::min_element(runs.begin(), runs.end()), Median(runs));
}

void MeasureLevelLoads(const std::string& dataDir) {
  app::AppOptions o;
  o.headless = true;
  o.seed = 1;
  o.seedGiven = true;
  o.dataDir = dataDir;
  app::GameApp game;
  std::string error;
  if (!game.Start(o, error)) {
    std::printf("start-up: the game did not start: %s\n", error.c_str());
    return;
  }
  eng::World& world = game.world();
  world.Step(1.0f / 60);
  auto* levels = game::LevelManager::Instance;
  if (!levels) {
    std::printf("start-up: the scene has no level manager\n");
    return;
  }
  std::vector<double> first, copy;
  // Levels count up from 1 and the first path that can't be read ends the loop, so templates must
  // be numbered without gaps. The text read here only answers whether the level exists.
  for (int n = 1;; ++n) {
    const std::string path = levels->TemplatePath(n);
    std::string text;
    if (!eng::ReadResourceText(path, text)) break;
    // With the cache emptied, pass 0 has to read and parse the file, while pass 1 finds the
    // template ready and times little but the copy.
    eng::ClearPrefabCache();
    for (int pass = 0; pass < 2; ++pass) {
      const auto start = Clock::now();
      eng::GameObject* level = eng::Instantiate(eng::LoadPrefab(path), nullptr);
      const auto end = Clock::now();
      (pass == 0 ? first : copy).push_back(Milliseconds(start, end));
      // Destroying the level and stepping the world come after the end time was taken, so clearing
      // up is charged to neither pass.
      if (level) world.Destroy(level);
      world.Step(1.0f / 60);
    }
  }
  // Both lists grow by one per level, so this check also protects the median and maximum of the
  // copies.
  if (first.empty()) {
    std::printf("start-up: no level templates found\n");
    return;
  }
  std::printf("start-up: level template load over %zu levels: first load (read, parse, copy) median %.2f ms, max %.2f ms; "
              "later copies median %.2f ms, max %.2f ms\n",
              first.size(), Median(first), *std::max_element(first.begin(), first.end()), Median(copy),
              *std::max_element(copy.begin(), copy.end()));
}

}  // namespace

int main() {
  bench::PrintLoadAverage("startup");
  eng::SetLogEcho(false);
  const std::string dataDir = (std::filesystem::temp_directory_path() / "bench_startup").string();
  std::filesystem::create_directories(dataDir);
  MeasureRunner(HEADLESS_RUNNER, dataDir);
  MeasureLevelLoads(dataDir);
  std::error_code ec;
  // This overload reports failure through ec instead of throwing, so leftover files don't fail the
  // benchmark.
  std::filesystem::remove_all(dataDir, ec);
  return 0;
}
