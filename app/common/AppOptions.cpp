#include "app/common/AppOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

// strtoll reports overflow through errno, so it is cleared first. Text left over at end, as in
// "12k", fails too, and out is written only on success.
bool ToInt(const char* s, int64_t& out) {
  if (!s || !*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

bool ToDouble(const char* s, double& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  out = std::strtod(s, &end);
  // strtod reads "inf" and "nan" as numbers and turns 1e999 into infinity; isfinite refuses all
  // three. Unlike in ToInt, out may already be written when this returns false.
  return *end == '\0' && std::isfinite(out);
}

// A number as a person would type it back: 1e+20, 0.0166667.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The shortest frame a run may step: below it a float frame time rounds to nothing useful.
constexpr double kShortestFrame = 1e-4;

}  // namespace

// The ranges and defaults in this text are written by hand, so a change to AppOptions or to the
// checks in ParseAppOptions needs the same change here.
const char* AppUsage() {
  return "  --headless             no window (the desktop game ignores it)\n"
         "  --seed N               the run's random seed (default: from the clock)\n"
         "  --data-dir DIR         the folder of the save files\n"
         "  --content DIR          the content folder (scene.json, Resources/)\n"
         "  --screen WxH           the screen in pixels (default 1080x1920)\n"
         "  --frame-time S         seconds a frame, from 0.0001 to 1 (default 1/60)\n"
         "  --seconds S            game seconds to play (default 30)\n"
         "  --frames N             frames to play instead of seconds\n"
         "  --script FILE          an input script to play\n"
         "  --state-out FILE       write the end state as JSON\n"
         "  --show-fps             show the frame-rate counter\n"
         "  --number-format F      C (default: 1.5K) or locale (the machine's, 1,5K in many)\n"
         "  --screenshot FILE      save a frame as PNG (window only)\n"
         "  --screenshot-frames N  the frame to save (window only)\n"
         "  --help                 this text\n";
}

bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i past the value it takes, so the loop does not read it as a flag. Only a double
    // dash marks a flag: "--seed -5" gets through here and fails the range check with its own
    // message.
    auto value = [&](const char*& v) {
      // A flag right behind is the next flag, not this one's value: "--data-dir --seconds 5".
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--show-fps") {
      o.showFps = true;
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return false;
      // The comma expression stores the message, then returns false; the same form is used below.
      if (!ToInt(v, n) || n < 0) return error = "--seed expects a whole number >= 0, got \"" + std::string(v) + "\"", false;
      o.seed = uint64_t(n);
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      // An empty name would look to GameApp::Start like no flag at all.
      if (!*v) return error = "--data-dir expects a folder", false;
      o.dataDir = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      o.contentDir = v;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      int64_t w, h;
      const char* x = std::strchr(v, 'x');
      std::string ws = x ? std::string(v, size_t(x - v)) : "";
      // The null test on x comes first because x + 1 relies on it. A second x, as in "10x20x30",
      // leaves "20x30" for the height, which ToInt refuses.
      if (!x || !ToInt(ws.c_str(), w) || !ToInt(x + 1, h) || w < 0 || h < 0 || w > 16384 || h > 16384)
        return error = "--screen expects WxH in pixels, like 1080x1920, got \"" + std::string(v) + "\"", false;
      o.screenWidth = int(w);
      o.screenHeight = int(h);
      o.screenGiven = true;
    } else if (a == "--frame-time") {
      if (!value(v)) return false;
      double d;
      if (!ToDouble(v, d) || !(d >= kShortestFrame) || d > 1)
        return error = "--frame-time expects seconds from 0.0001 to 1, got \"" + std::string(v) + "\"", false;
      o.frameTime = float(d);
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      double d;
      if (!ToDouble(v, d) || d < 0) return error = "--seconds expects a number >= 0, got \"" + std::string(v) + "\"", false;
      o.seconds = d;
      secondsGiven = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      int64_t n;
      if (!ToInt(v, n) || n < 0 || n > kMostFrames)
        return error = "--frames expects a whole number from 0 to 100000000, got \"" + std::string(v) + "\"", false;
      o.frames = n;
    } else if (a == "--number-format") {
      if (!value(v)) return false;
      const std::string f = v;
      if (f != "C" && f != "locale") return error = "--number-format expects C or locale, got \"" + f + "\"", false;
      o.localeNumbers = f == "locale";
    } else if (a == "--script") {
      if (!value(v)) return false;
      o.script = v;
    } else if (a == "--state-out") {
      if (!value(v)) return false;
      o.stateOut = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = v;
    } else if (a == "--screenshot-frames") {
      if (!value(v)) return false;
      int64_t n;
      if (!ToInt(v, n) || n < 1) return error = "--screenshot-frames expects a whole number >= 1", false;
      o.screenshotFrames = n;
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  // seconds defaults to 30, so secondsGiven has to tell whether it was asked for. frames needs no
  // such flag: a parsed count is never negative, and the default is -1.
  if (secondsGiven && o.frames >= 0) return error = "give --seconds or --frames, not both", false;
  if (o.frames < 0) {
    // What the driver will step: a run that rounds to no frame would do nothing, one past the
    // limit would never end (and its frame count would overflow).
    const double frames = std::round(o.seconds / double(o.frameTime));
    // At 1/60 s a frame, 0.005 s gives 0.3, rounds to 0 and is refused; 0.01 s gives 0.6, rounds
    // to 1 and passes. Zero seconds is allowed as a run of no frames.
    if (o.seconds > 0 && frames < 1)
      return error = "--seconds " + Number(o.seconds) + " is less than one frame of " + Number(o.frameTime) + " s", false;
    // 2000000 s at 1/60 s is 120000000 frames, which is refused; exactly kMostFrames passes.
    if (frames > double(kMostFrames))
      return error = "--seconds " + Number(o.seconds) + " at " + Number(o.frameTime) +
                     " s a frame is more than 100000000 frames", false;
  }
  return true;
}

}  // namespace app
