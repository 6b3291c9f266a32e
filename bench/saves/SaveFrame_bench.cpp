// What saving costs a frame: one level of the shipped content played headless (no drawing)
// with the same tap and weaving drag, every frame timed on its own, once with the save store
// on and once with it off, alternating, so both see the same machine. Every kill saves the
// balance, so with saves on the frames that kill also save. Prints, per mode, the frame time
// at the 50th, 90th and 99th percentile and the worst, the number of saves made, and the
// heap allocations of one balance save after warm-up (the save call itself).
//
//   bench_save_frame [--level N] [--repeats N] [--data-root DIR]
//
// The data folders go under --data-root (default: the system's temporary folder); put it on
// the disk the game would use, as a RAM disk makes every fsync free.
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
#include "bench/common/AllocCounter.h"
#include "bench/common/HeadlessPlay.h"
#include "engine/core/Log.h"
#include "engine/driver/InputScript.h"
#include "game/flow/SaveStream.h"
#include "game/flow/SaveSystem.h"

namespace {

constexpr double kPlaySeconds = 31;
constexpr float kFrame = 1.0f / 60;

struct Options {
  int level = 20;
  int repeats = 3;
  std::string dataRoot = std::filesystem::temp_directory_path().string();
};

void SetSaves(bool on) {
  game::SaveSystem<int32_t>::isSaveSystenOn = on;
  game::SaveSystem<float>::isSaveSystenOn = on;
  game::SaveSystem<bool>::isSaveSystenOn = on;
}

std::string MakeDataFolder(const Options& o, int level) {
  const std::string dir = bench::MakeDataFolder(o.dataRoot, "bench_save_frame");
  bench::WriteIntSave(dir, "lastLevelNum", level);
  return dir;
}

// Frame times in microseconds.
std::vector<double> PlayOnce(const Options& o, bool saves) {
  const std::string dir = MakeDataFolder(o, o.level);
  std::vector<double> frames;
  {
    app::GameApp game;
    bench::StartPlay(game, dir, kFrame, "bench_save_frame");
    game.driver().StepFrame();  // the first runs read the saves whatever the mode
    SetSaves(saves);
    const int64_t count = int64_t(kPlaySeconds / kFrame);
    frames.reserve(size_t(count));
    for (int64_t i = 1; i < count; ++i) {
      const auto start = std::chrono::steady_clock::now();
      game.driver().StepFrame();
      frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    SetSaves(true);
    eng::ClearLog();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return frames;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

// Heap allocations of one balance save, after the key's first save.
double AllocationsPerSave(const Options& o) {
  const std::string dir = MakeDataFolder(o, 1);
  app::AppOptions a;
  a.headless = true;
  a.dataDir = dir;
  app::GameApp game;
  std::string error;
  if (!game.Start(a, error)) std::exit(2);
  game.driver().StepFrame();
  game::SaveSystem<float>::Save("totalMoney", 1.0f);
  constexpr int kSaves = 1000;
  const size_t before = bench::AllocationCount();
  for (int i = 0; i < kSaves; ++i) game::SaveSystem<float>::Save("totalMoney", float(i));
  const size_t after = bench::AllocationCount();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return double(after - before) / kSaves;
}

int Usage(FILE* to, int code) {
  std::fprintf(to, "usage: bench_save_frame [--level N] [--repeats N] [--data-root DIR]\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") return Usage(stdout, 0);
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_save_frame: %s needs a value\n", a.c_str());
      return 2;
    }
    const char* v = argv[++i];
    char* end = nullptr;
    if (a == "--level" || a == "--repeats") {
      const long n = std::strtol(v, &end, 10);
      if (end == v || *end || n < 1 || n > 1000) {
        std::fprintf(stderr, "bench_save_frame: %s takes a whole number from 1 to 1000, not \"%s\"\n", a.c_str(), v);
        return 2;
      }
      (a == "--level" ? o.level : o.repeats) = int(n);
    } else if (a == "--data-root") {
      o.dataRoot = v;
    } else {
      std::fprintf(stderr, "bench_save_frame: unknown option \"%s\"\n", a.c_str());
      return Usage(stderr, 2);
    }
  }
  eng::SetLogEcho(false);
  double load[3] = {};
  if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
  std::printf("level %d, %.0f s of play at 60 frames a second, %d repeats per mode, data under %s\n", o.level,
              kPlaySeconds, o.repeats, o.dataRoot.c_str());
  std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::vector<double> on, off;
  for (int r = 0; r < o.repeats; ++r) {
    for (double f : PlayOnce(o, true)) on.push_back(f);
    for (double f : PlayOnce(o, false)) off.push_back(f);
  }
  std::printf("%-10s %9s %9s %9s %9s  (microseconds per frame)\n", "saves", "p50", "p90", "p99", "worst");
  for (int m = 0; m < 2; ++m) {
    const std::vector<double>& v = m == 0 ? on : off;
    std::printf("%-10s %9.1f %9.1f %9.1f %9.1f\n", m == 0 ? "on" : "off", Percentile(v, 0.5), Percentile(v, 0.9),
                Percentile(v, 0.99), *std::max_element(v.begin(), v.end()));
  }
  std::printf("p90 on/off %.2f, p99 on/off %.2f\n", Percentile(on, 0.9) / Percentile(off, 0.9),
              Percentile(on, 0.99) / Percentile(off, 0.99));
  std::printf("allocations per balance save after warm-up: %.3f\n", AllocationsPerSave(o));
  return 0;
}
