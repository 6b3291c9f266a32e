// The game without a window: for tests, replays and level checks.
#include <cstdio>

#include "app/common/AppOptions.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Runtime.h"

int main(int argc, char** argv) {
  eng::Runtime runtime;  // the caches, log, services and saves of the whole run
  runtime.MakeCurrent();
  app::AppOptions options;
  std::string error;
  if (!app::ParseAppOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("usage: smashrunner-headless [options]\nPlays the game without a window and prints its end state.\n%s",
                app::AppUsage());
    return 0;
  }
  return app::RunHeadless(options);
}
