// The desktop game: a portrait window, the mouse as the finger, sound through OpenAL.
//
//   smashrunner [game options] [--window WxH] [--bench]
//
// Game options are those of every entry point (app/common/AppOptions.h). With --frames N the
// window draws N frames on the fixed --frame-time and exits; --script FILE plays an input
// script as the headless runner does; --screenshot FILE saves frame --screenshot-frames
// (default: the last one) as a PNG. --bench turns vsync off and prints the median and worst
// frame time.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "app/desktop/FrameLoop.h"
#include "app/shell/OpenAlAudioDevice.h"
#include "app/shell/Window.h"
#include "app/shell/WorldView.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Runtime.h"

int main(int argc, char** argv) {
  eng::Runtime runtime;  // the caches, log, services and saves of the whole run
  runtime.MakeCurrent();
  // The window's own flags come out; the rest go to the shared parser.
  shell::WindowOptions wo;
  bool windowGiven = false, bench = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--bench") {
      bench = true;
    } else if (a == "--window") {
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
        std::fprintf(stderr, "smashrunner: --window needs a value\n");
        return 2;
      }
      if (!desktop::ParseWindowSize(argv[i + 1], wo.width, wo.height)) {
        std::fprintf(stderr, "smashrunner: --window expects WxH from 64x64 to 8192x8192, like 540x960\n");
        return 2;
      }
      windowGiven = true;
      ++i;
    } else {
      rest.push_back(argv[i]);
    }
  }
  app::AppOptions options;
  std::string error;
  if (!app::ParseAppOptions(int(rest.size()), rest.data(), options, error)) {
    std::fprintf(stderr, "smashrunner: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("usage: smashrunner [options] [--window WxH] [--bench]\nThe game in a window, the mouse as the finger.\n%s"
                "  --window WxH           the window in pixels, from 64x64 to 8192x8192 (default 540x960)\n"
                "  --bench                vsync off; print the median and worst frame time\n",
                app::AppUsage());
    return 0;
  }
  if (options.screenGiven && !windowGiven && options.screenWidth >= 64 && options.screenHeight >= 64) {
    wo.width = options.screenWidth;
    wo.height = options.screenHeight;
  }

  // The default size shrinks to fit a small monitor; a size asked for is kept.
  wo.fitToMonitor = !windowGiven && !options.screenGiven;
  wo.vsync = !bench;
  shell::Window window;
  if (!window.Open(wo)) return 1;
  shell::WorldView view;
  if (!view.Init()) return 1;

  // GameApp installs the desktop platform services (analytics files, haptics, xdg-open).
  // The game's screen is the window's framebuffer, or its middle 9:16 column when the window
  // is made wide (the sides then show more of the world).
  view.SetPortraitColumn(9.0f / 16.0f, 0.75f);
  int columnX = 0, columnWidth = 0;
  view.GameColumn(window.framebufferWidth(), window.framebufferHeight(), columnX, columnWidth);
  options.screenWidth = columnWidth;
  options.screenHeight = window.framebufferHeight();
  app::GameApp game;
  if (!game.Start(options, error)) {
    std::fprintf(stderr, "smashrunner: %s\n", error.c_str());
    return 2;
  }
  auto audio = std::make_unique<shell::OpenAlAudioDevice>();
  audio->Open();
  if (!audio->silent()) game.world().Get<eng::AudioOutput>().Install(std::move(audio));
  view.ConnectInput(window, game.world());

  desktop::LoopOptions loop;
  loop.frames = options.frames;
  loop.frameTime = options.frameTime;
  loop.screenshot = options.screenshot;
  loop.screenshotFrame = options.screenshotFrames > 0 ? options.screenshotFrames : 0;
  loop.bench = bench;
  loop.label = "game";
  loop.targetFrameRate = [&game] { return game.world().time().targetFrameRate; };
  // A script or a fixed frame count replays exactly as the headless runner would: the
  // driver feeds the script and steps on the fixed frame time. Otherwise the clock steps.
  const bool driven = !options.script.empty() || options.frames > 0;
  return desktop::RunFrameLoop(
      window, loop,
      [&](float dt, int w, int h) {
        if (driven) {
          game.world().input().SetScreen(w, h);
          game.driver().StepFrame();
          view.Draw(game.world(), w, h);
        } else {
          view.Frame(game.world(), dt, w, h);
        }
      },
      [&] { return view.renderer().lastStats(); });
}
