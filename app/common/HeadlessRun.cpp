#include "app/common/HeadlessRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/JsonWrite.h"
#include "engine/core/Log.h"

namespace app {
namespace {

// A state file is what the caller judges the run by: one that did not reach the disk whole
// (a full disk, /dev/full, a folder that is gone) fails the run.
bool WriteStateFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", path.c_str(), std::strerror(wrote ? errno : writeErrno));
    return false;
  }
  return true;
}

}  // namespace

int RunHeadless(const AppOptions& options) {
  AppOptions o = options;
  o.headless = true;
  GameApp game;
  std::string error;
  if (!game.Start(o, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  std::printf("seed %llu\n", static_cast<unsigned long long>(game.seed()));
  if (o.frames >= 0)
    game.driver().RunFrames(o.frames);
  else
    game.driver().RunSeconds(o.seconds);
  const eng::Json state = game.State();
  eng::Json summary = state;
  summary.Erase("log");
  std::printf("%s\n", eng::WriteJson(summary).c_str());
  if (!o.stateOut.empty() && !WriteStateFile(o.stateOut, eng::WriteJson(state, 2) + "\n")) return 2;
  return 0;
}

}  // namespace app
