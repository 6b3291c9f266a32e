// The browser game: our page's canvas as the window, the finger (or mouse) as the pointer,
// saves in IndexedDB, sound through the page's Web Audio, one frame per animation frame. The
// same program runs in a worker (on the canvas the page handed over) or on the page's main
// thread; web_platform.js carries everything that only the page can do.
//
// Start-up order matters for saves: the data folder is loaded from IndexedDB first, and only
// then is the scene made, so every first run already reads the stored money and level.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "app/shell/MousePointer.h"
#include "app/shell/SteeringKeys.h"
#include "app/shell/WorldView.h"
#include "app/web/PageAudioDevice.h"
#include "app/web/ResourceFetch.h"
#include "app/web/WebCanvas.h"
#include "app/web/WebPlatform.h"
#include "app/web/WebServices.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Input.h"
#include "engine/core/JsonWrite.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/content/Resources.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/NumberFormat.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
// A long stall (a slow frame, a debugger) becomes at most this much game time, so the run
// never jumps ahead by seconds at once.
constexpr double kMaxFrameSeconds = 0.1;

struct WebGame {
  app::GameApp app;
  web::WebCanvas window;
  shell::MousePointer finger;  // the page's primary finger, as the desktop's mouse
  shell::SteeringKeys steering;
  shell::WorldView view;
  eng::FramePacer pacer;
  double lastTime = 0;
  double gameSeconds = 0;
  long frames = 0;
  int drawnWidth = 0, drawnHeight = 0;  // the framebuffer of the last frame
  bool hidden = false;
  bool held = false;    // the phone is sideways
  bool paused = false;  // hidden or held: the main loop is paused
  bool started = false;  // the scene exists: state can be read
  bool audioStarted = false;
};

WebGame* g_game = nullptr;

// The game's column of the framebuffer: the whole of it on a phone, a centred 9:16 strip on a
// wide window (its sides show the world, not the HUD).
constexpr float kPortraitAspect = 9.0f / 16.0f;
constexpr float kFillBelowAspect = 0.75f;

void UpdateSafeArea(eng::Input& input, int width, int height, int columnWidth) {
  const web::SafeAreaInsets insets = web::SafeAreaInsetsPixels();
  // A column of a wide window reaches no notch at its sides.
  const int left = columnWidth < width ? 0 : insets.left;
  const int right = columnWidth < width ? 0 : insets.right;
  // The engine's safe area has its origin at the bottom-left corner.
  input.SetSafeArea(eng::Rect{float(left), float(insets.bottom),
                              float(std::max(0, columnWidth - left - right)),
                              float(std::max(0, height - insets.top - insets.bottom))});
}

void ApplyPause();

void Frame() {
  WebGame& game = *g_game;
  const double now = game.window.Now();
  // A rate the game asked for: skip animation frames until the next one is due.
  const bool due = game.pacer.StartFrameIfDue(now, game.app.world().time().targetFrameRate);
  web::FrameTick(due);
  if (!due) return;
  const double dt = std::clamp(now - game.lastTime, 0.0, kMaxFrameSeconds);
  game.lastTime = now;

  const int width = game.window.framebufferWidth(), height = game.window.framebufferHeight();
  eng::World& world = game.app.world();
  int columnX = 0, columnWidth = width;
  game.view.GameColumn(width, height, columnX, columnWidth);
  UpdateSafeArea(world.input(), width, height, columnWidth);
  game.view.Frame(world, float(dt), width, height);
  game.gameSeconds += dt;
  game.drawnWidth = width;
  game.drawnHeight = height;
  web::FrameDone();
  if (++game.frames == 1) {
    web::ReportFrameDrawn();
    ApplyPause();  // held back until the page had a picture
  }
}

// A hidden tab pauses the game: no frames, no game time. When it shows again the clock
// starts from that moment, not from when it was hidden. A phone held sideways holds the game
// the same way (the page shows a "turn your phone" hint over it) until it is upright again.
void ApplyPause() {
  WebGame& game = *g_game;
  // The first frame is drawn anyway: the loading screen goes, and the hint or the tab shows
  // the game behind it.
  const bool pause = (game.hidden || game.held) && game.frames > 0;
  if (pause == game.paused) return;
  game.paused = pause;
  if (pause) {
    web::PauseFrames(true);
  } else {
    game.lastTime = game.window.Now();
    web::PauseFrames(false);
  }
}

void OnVisibility(bool hidden) {
  if (!g_game) return;
  g_game->hidden = hidden;
  ApplyPause();
}

// Start-up runs as a chain of separate browser tasks, each handing over to the next through
// the event loop, so that the page stays responsive and paints while the game gets ready: the
// GL context, then the renderer's buffers and shaders, then the scene, then the first frame.
// The sound device waits for the player's first touch (web_start_audio): an AudioContext is
// slow to make, and before a gesture the browser would keep it silent anyway.
void StartGame(void*) {
  WebGame& game = *g_game;
  // Money and prices read as the player's language writes numbers.
  eng::UseDecimalSeparator(web::BrowserDecimalSeparator(), "the browser's language");

  app::AppOptions options;
  options.dataDir = kDataDir;
  options.contentDir = kContentDir;
  game.view.SetPortraitColumn(kPortraitAspect, kFillBelowAspect);
  int columnX = 0, columnWidth = 0;
  game.view.GameColumn(game.window.framebufferWidth(), game.window.framebufferHeight(), columnX, columnWidth);
  options.screenWidth = columnWidth;
  options.screenHeight = game.window.framebufferHeight();
  options.screenGiven = true;
  // The HUD fits itself to the safe area when the scene makes it, so the notch must be known
  // before the scene is loaded; every frame after that hands over the current one.
  UpdateSafeArea(game.app.world().input(), game.window.framebufferWidth(), options.screenHeight, columnWidth);
  std::string error;
  if (!game.app.Start(options, error)) {
    web::ReportProblem(error.c_str());
    return;
  }
  if (!game.view.renderer().FinishInit()) {
    web::ReportProblem("this browser could not build the game's shaders");
    return;
  }
  // Start puts in the desktop's services (analytics files, xdg-open); the browser has its
  // own. Nothing has reported anything yet: the scene's first runs come with the first frame.
  web::InstallPlatformServices();
  // A level's end copies the saves to IndexedDB at once, not at the next write-back.
  game::SaveStore::SetPersistHook(web::PersistDataDirectoryNow);
  game.started = true;

  game.window.onPointer = [&game](web::PointerAction action, float x, float y) {
    const eng::Vec2 p{x, y};
    std::optional<eng::PointerEvent> e;
    switch (action) {
      case web::PointerAction::Press: e = game.finger.Press(p); break;
      case web::PointerAction::Move: e = game.finger.Move(p); break;
      case web::PointerAction::Release: e = game.finger.Release(p); break;
    }
    if (e) game.view.QueuePointer(game.app.world(), *e);
  };
  game.window.onKey = [&game](int character) {
    if (character == 's') game.app.world().input().QueueKey(eng::Key::S);
    if (character == ' ') game.app.world().input().QueueKey(eng::Key::Space);
  };
  // The arrows and A / D steer as on the desktop: held, each of the two game keys while either
  // of its keys is.
  game.window.onSteerKey = [&game](web::SteerKeyCode key, bool down) {
    using Physical = shell::SteeringKeys::Physical;
    const Physical physical = key == web::SteerKeyCode::LeftArrow  ? Physical::LeftArrow
                              : key == web::SteerKeyCode::A          ? Physical::A
                              : key == web::SteerKeyCode::RightArrow ? Physical::RightArrow
                                                                     : Physical::D;
    if (auto change = game.steering.Set(physical, down)) game.app.world().input().QueueKeyState(change->key, change->held);
  };

  web::OnVisibilityChanged(OnVisibility);
  game.lastTime = game.window.Now();
  web::RunEveryAnimationFrame(Frame);
  game.hidden = web::IsPageHidden();
  ApplyPause();  // a tab hidden or a phone held sideways while the game was loading
  web::ReportRunning();
}

// The scene is made once the renderer has started and the levels it needs first are here.
int g_startWaits = 2;
void StartWhenReady() {
  if (--g_startWaits == 0) web::CallSoon(StartGame, nullptr);
}

// The shaders are handed to the browser here and only asked about after the scene is built:
// the GPU process compiles them meanwhile instead of the page waiting for it.
void StartRenderer(void*) {
  g_game->view.renderer().BeginInit();
  StartWhenReady();
}

// Only the first levels come with the first download. A returning player goes on with the
// saved level at once, so that one and the next are fetched while the context and the
// renderer get ready (the paths are those of the scene's level manager).
std::vector<std::string> LevelsWantedAtStart() {
  eng::SetDataDirectory(kDataDir);
  const int32_t level = game::SaveSystem<int32_t>::Load("lastLevelNum", 1);
  if (level < 1 || level >= INT32_MAX) return {};
  return {"Levels/Level" + std::to_string(level), "Levels/Level" + std::to_string(level + 1)};
}

void Start() {
  g_game = new WebGame();
  // Phones draw at their full device scale (up to 3, set by the page); the rails' long
  // edges still stair-step at that size without multisampling.
  if (!g_game->window.Open(web::WantsAntialias())) {
    web::ReportProblem("this browser gave no WebGL 2 context");
    return;
  }
  eng::SetContentRoot(kContentDir);  // where fetched levels go
  web::InstallResourceFetcher();
  web::FetchResourcesThen(LevelsWantedAtStart(), StartWhenReady);
  web::CallSoon(StartRenderer, nullptr);
}

}  // namespace

// The page has its sound running (it makes it on the player's first touch, click or key):
// from now on the game's sounds go there.
extern "C" EMSCRIPTEN_KEEPALIVE void web_start_audio() {
  if (!g_game || !g_game->started || g_game->audioStarted) return;
  g_game->audioStarted = true;
  g_game->app.world().Get<eng::AudioOutput>().Install(std::make_unique<web::PageAudioDevice>());
}

// The page's word that the phone is held sideways (1) or upright again (0).
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_held(int held) {
  if (!g_game) return;
  g_game->held = held != 0;
  if (g_game->started) ApplyPause();  // else the start applies it with the main loop
}

// window.gameDebug.state() in the page: the game's state (as the headless runner writes it)
// plus the page's own counters. Read by the browser tests and the web benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_debug_state() {
  static std::string text;
  eng::Json state = eng::Json::Object();
  if (g_game && g_game->started) {
    state = g_game->app.State();
    state.Erase("log");
    state["frames"] = g_game->frames;
    state["seconds"] = g_game->gameSeconds;
    state["hidden"] = g_game->hidden;
    state["held"] = g_game->held;
    // What the last frame was drawn at, so that it agrees with the safe area and the rects.
    state["screen"] = eng::Json::Array({g_game->drawnWidth, g_game->drawnHeight});
  }
  text = eng::WriteJson(state);
  return text.c_str();
}

// Emscripten sends stdout to console.log and stderr to console.error: plain log lines
// ("loaded", the shooting speed) are not errors.
static void ConsoleLogSink(std::string_view line, eng::LogLevel level) {
  const bool isError = level == eng::LogLevel::Error;
  std::fprintf(isError ? stderr : stdout, "%.*s\n", int(line.size()), line.data());
  if (!isError) std::fflush(stdout);
}

int main() {
  // main returns at once and the page runs on in callbacks: the runtime lives as long as it.
  (new eng::Runtime)->MakeCurrent();
  eng::SetLogSink(ConsoleLogSink);
  web::MountPersistentDirectory(kDataDir, Start);
  return 0;
}
