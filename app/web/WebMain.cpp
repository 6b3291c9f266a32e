// The browser game: our page's canvas as the window, the finger (or mouse) as the pointer,
// saves in IndexedDB, sound through Emscripten's OpenAL, one frame per animation frame.
//
// Start-up order matters for saves: the data folder is loaded from IndexedDB first, and only
// then is the scene made, so every first run already reads the stored money and level.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "app/shell/OpenAlAudioDevice.h"
#include "app/shell/Window.h"
#include "app/shell/WorldView.h"
#include "app/web/WebPlatform.h"
#include "app/web/WebServices.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/flow/SaveStore.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
// A long stall (a slow frame, a debugger) becomes at most this much game time, so the run
// never jumps ahead by seconds at once.
constexpr double kMaxFrameSeconds = 0.1;

struct WebGame {
  app::GameApp app;
  shell::Window window;
  shell::WorldView view;
  eng::FramePacer pacer;
  double lastTime = 0;
  double gameSeconds = 0;
  long frames = 0;
  bool hidden = false;
};

WebGame* g_game = nullptr;

void UpdateSafeArea(eng::Input& input, int width, int height) {
  const web::SafeAreaInsets insets = web::SafeAreaInsetsPixels();
  // The engine's safe area has its origin at the bottom-left corner.
  input.SetSafeArea(eng::Rect{float(insets.left), float(insets.bottom),
                              float(std::max(0, width - insets.left - insets.right)),
                              float(std::max(0, height - insets.top - insets.bottom))});
}

void Frame() {
  WebGame& game = *g_game;
  const double now = game.window.Now();
  // A rate the game asked for: skip animation frames until the next one is due.
  if (!game.pacer.StartFrameIfDue(now, game.app.world().time().targetFrameRate)) return;
  const double dt = std::clamp(now - game.lastTime, 0.0, kMaxFrameSeconds);
  game.lastTime = now;

  const int width = game.window.framebufferWidth(), height = game.window.framebufferHeight();
  eng::World& world = game.app.world();
  UpdateSafeArea(world.input(), width, height);
  game.view.Frame(world, float(dt), width, height);
  game.gameSeconds += dt;
  if (++game.frames == 1) web::ReportFrameDrawn();
}

// A hidden tab pauses the game: no frames, no game time. When it shows again the clock
// starts from that moment, not from when it was hidden.
void OnVisibility(bool hidden) {
  if (!g_game) return;
  g_game->hidden = hidden;
  if (hidden) {
    emscripten_pause_main_loop();
  } else {
    g_game->lastTime = g_game->window.Now();
    emscripten_resume_main_loop();
  }
}

void Start() {
  g_game = new WebGame();
  WebGame& game = *g_game;

  shell::WindowOptions windowOptions;
  // Phones draw at their full device scale (up to 3, set by the page); the rails' long
  // edges still stair-step at that size without multisampling.
  windowOptions.samples = 4;
  if (!game.window.Open(windowOptions) || !game.view.Init()) {
    web::ReportProblem("this browser gave no WebGL 2 context");
    return;
  }

  app::AppOptions options;
  options.dataDir = kDataDir;
  options.contentDir = kContentDir;
  options.screenWidth = game.window.framebufferWidth();
  options.screenHeight = game.window.framebufferHeight();
  options.screenGiven = true;
  // The HUD fits itself to the safe area when the scene makes it, so the notch must be known
  // before the scene is loaded; every frame after that hands over the current one.
  UpdateSafeArea(game.app.world().input(), options.screenWidth, options.screenHeight);
  std::string error;
  if (!game.app.Start(options, error)) {
    web::ReportProblem(error.c_str());
    return;
  }
  // Start puts in the desktop's services (analytics files, xdg-open); the browser has its
  // own. Nothing has reported anything yet: the scene's first runs come with the first frame.
  web::InstallPlatformServices();
  // A level's end copies the saves to IndexedDB at once, not at the next write-back.
  game::SaveStore::SetPersistHook(web::PersistDataDirectoryNow);

  auto audio = std::make_unique<shell::OpenAlAudioDevice>();
  audio->Open();
  game.app.world().Get<eng::AudioOutput>().Install(std::move(audio));

  shell::WorldView::ConnectInput(game.window, game.app.world());

  web::OnVisibilityChanged(OnVisibility);
  game.lastTime = game.window.Now();
  emscripten_set_main_loop(Frame, 0, false);
  if (web::IsPageHidden()) OnVisibility(true);
}

}  // namespace

// window.gameDebug.state() in the page: the game's state (as the headless runner writes it)
// plus the page's own counters. Read by the browser tests and the web benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_debug_state() {
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (g_game) {
    state = g_game->app.State();
    state.erase("log");
    state["frames"] = g_game->frames;
    state["seconds"] = g_game->gameSeconds;
    state["hidden"] = g_game->hidden;
    state["screen"] = {g_game->window.framebufferWidth(), g_game->window.framebufferHeight()};
  }
  text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// Emscripten sends stdout to console.log and stderr to console.error: plain log lines
// ("loaded", the shooting speed) are not errors.
static void ConsoleLogSink(std::string_view line, bool isError) {
  std::fprintf(isError ? stderr : stdout, "%.*s\n", int(line.size()), line.data());
  if (!isError) std::fflush(stdout);
}

int main() {
  eng::SetLogSink(ConsoleLogSink);
  web::MountPersistentDirectory(kDataDir, Start);
  return 0;
}
