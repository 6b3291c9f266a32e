#pragma once
// One play of the shipped content, headless, as the game benchmarks run it: a data folder of
// their own with the saves they choose, the game started from it with a fixed seed, and the
// scenario runner's tap on the start gate followed by a finger weaving over the track.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/driver/InputScript.h"
#include "game/flow/SaveStream.h"

namespace bench {

inline std::string WeavingScript() {
  std::string s = "0.300 down 540 1150\n0.350 up 540 1150\n0.800 down 540 900\n";
  for (double t = 0.8 + 1.0 / 30; t < 26.0; t += 1.0 / 30) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f move %.1f 900\n", t, 540 + 330 * std::sin(2 * M_PI * (t - 0.8) / 3.0));
    s += line;
  }
  return s + "26.000 up 540 900\n";
}

// A fresh folder under `root`; exits with a line naming `who` when it cannot be made.
inline std::string MakeDataFolder(const std::string& root, const char* who) {
  std::string dir = (std::filesystem::path(root) / "bench_play_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::fprintf(stderr, "%s: cannot make a data folder under %s\n", who, root.c_str());
    std::exit(2);
  }
  return dir;
}

inline void WriteIntSave(const std::string& dir, const char* key, int32_t value) {
  const std::vector<uint8_t> bytes = game::EncodeSaveStream(value);
  std::ofstream f(dir + "/" + key + ".vexil", std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Starts `game` on `dir` with seed 11, the weaving script and frames of `frameTime`.
inline void StartPlay(app::GameApp& game, const std::string& dir, float frameTime, const char* who) {
  app::AppOptions o;
  o.headless = true;
  o.seed = 11;
  o.seedGiven = true;
  o.dataDir = dir;
  std::string error;
  if (!game.Start(o, error)) {
    std::fprintf(stderr, "%s: the game did not start: %s\n", who, error.c_str());
    std::exit(2);
  }
  eng::InputScript script;
  if (!eng::ParseInputScript(WeavingScript(), script, error)) {
    std::fprintf(stderr, "%s: %s\n", who, error.c_str());
    std::exit(2);
  }
  game.driver().SetScript(std::move(script));
  game.driver().SetFrameTime(frameTime);
}

}  // namespace bench
