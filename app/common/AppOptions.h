#pragma once
#include <cstdint>
#include <string>

namespace app {

// The command line shared by every entry point:
// <game> [--headless] [--seed N] [--data-dir DIR] [--screen WxH] [--frame-time S]
//        [--seconds S | --frames N] [--script FILE] [--state-out FILE] [--content DIR]
//        [--show-fps] [--help]
struct AppOptions {
  bool headless = false;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  int screenWidth = 1080, screenHeight = 1920;
  bool screenGiven = false;
  float frameTime = 1.0f / 60.0f;
  double seconds = 30;
  int64_t frames = -1;  // set: run this many frames instead of seconds
  std::string script;
  std::string stateOut;
  std::string contentDir;
  bool showFps = false;
  // --number-format locale: numbers read as this machine's locale writes them (its decimal
  // separator); the default, C, keeps "." so runs read the same on every machine.
  bool localeNumbers = false;
  bool help = false;  // --help: the caller prints AppUsage() on standard output and exits 0
  // Window-only extras (ignored headless).
  std::string screenshot;
  int64_t screenshotFrames = -1;
};

// The most frames one run may make: values past it would never end (or overflow to none).
constexpr int64_t kMostFrames = 100'000'000;

// False with one clear message for a bad flag or value, a flag missing its value, or a run
// that would make no frame or never end.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);

// The shared options, one per line, for a program's --help.
const char* AppUsage();

}  // namespace app
