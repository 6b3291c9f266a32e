#include "app/common/HeadlessRun.h"

#include <cstdio>
#include <fstream>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"

namespace app {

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
  nlohmann::json state = game.State();
  nlohmann::json summary = state;
  summary.erase("log");
  std::printf("%s\n", summary.dump().c_str());
  if (!o.stateOut.empty()) {
    std::ofstream out(o.stateOut);
    if (!out) {
      std::fprintf(stderr, "error: cannot write %s\n", o.stateOut.c_str());
      return 2;
    }
    out << state.dump(2) << "\n";
  }
  return 0;
}

}  // namespace app
