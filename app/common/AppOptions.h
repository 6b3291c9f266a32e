#pragma once
#include <cstdint>
#include <string>

namespace app {

// The command line shared by every entry point:
// <game> [--headless] [--seed N] [--data-dir DIR] [--screen WxH] [--frame-time S]
//        [--seconds S | --frames N] [--script FILE] [--state-out FILE] [--content DIR]
//        [--show-fps]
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
  // Window-only extras (ignored headless).
  std::string screenshot;
  int64_t screenshotFrames = -1;
};

// False with one clear message for a bad flag or value.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);

}  // namespace app
