/*
 * Brings a run up from its options and reports its end state. Start sets folders first, then the
 * platform, seed, screen and driver, and loads the scene last, so scene objects come up in a world
 * that is already configured. State gathers the engine's values and lets FillGameState add the
 * game's to the same object.
 */
#include "app/common/GameApp.h"

#include <chrono>

#include "app/common/AppPlatform.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/NumberFormat.h"
#include "game/flow/SaveStore.h"

namespace app {

// The driver holds on to this world, so world_ must stay declared before driver_: members are
// built in that order and destroyed in reverse.
GameApp::GameApp(eng::Runtime& runtime)
    : world_(std::make_unique<eng::World>(runtime)), driver_(std::make_unique<eng::HeadlessDriver>(*world_)) {}

// A clean exit: every save is on disk before the process goes.
GameApp::~GameApp() { game::SaveStore::Flush(); }

bool GameApp::Start(const AppOptions& o, std::string& error) {
  // Must come before InstallAppPlatform, which builds its analytics files from the data directory.
  if (!o.dataDir.empty()) eng::SetDataDirectory(o.dataDir);
  if (!o.contentDir.empty()) eng::SetContentRoot(o.contentDir);
  // The mask keeps a clock seed within what --seed accepts, so a printed seed can be given back to
  // repeat the run.
  seed_ = o.seedGiven ? o.seed
                      : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) & 0x7fffffffffffull;
  InstallAppPlatform(o.headless);
  if (o.localeNumbers) eng::UseDecimalSeparator(eng::SystemDecimalSeparator(), "this machine's locale");
  world_->MakeCurrent();
  world_->random().Seed(seed_);
  world_->input().SetScreen(o.screenWidth, o.screenHeight);
  driver_->SetFrameTime(o.frameTime);
  // A script click is a tap at the middle of the button: whatever lies over it takes the
  // tap instead, as it would from a finger.
  driver_->SetClickHandler([](eng::World& w, const std::string& path) {
    eng::GameObject* o = w.Find(path);
    eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
    auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr;
    // False tells the driver that there was no active button to click at this path.
    if (!b || !rt || !o->activeInHierarchy()) return false;
    eng::Rect r = rt->screenRect();
    eng::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    w.input().QueuePointer({eng::PointerEventType::Down, centre});
    w.input().QueuePointer({eng::PointerEventType::Up, centre});
    return true;
  });
  if (!o.script.empty()) {
    eng::InputScript script;
    if (!eng::LoadInputScript(o.script, script, error)) return false;
    driver_->SetScript(std::move(script));
  }
  const std::string scene = eng::ContentRoot() + "/scene.json";
  // A negative result is the failure; the world may be used only when Start returns true.
  if (eng::LoadSceneFile(*world_, scene) < 0) {
    error = "cannot load the scene " + scene;
    return false;
  }
  // The scene keeps its frame-rate display hidden; --show-fps turns it on.
  if (o.showFps) {
    // A missing counter is logged but does not stop the run.
    if (eng::GameObject* fps = world_->Find("Canvas/SafeArea/FPSCounter")) fps->SetActive(true);
    else eng::Log(eng::LogLevel::Error, "error: --show-fps: the scene has no Canvas/SafeArea/FPSCounter");
  }
  return true;
}

eng::Json GameApp::State() const {
  eng::Json s = eng::Json::Object();
  s["seed"] = seed_;
  s["frames"] = driver_->frame();
  s["seconds"] = driver_->elapsed();
  eng::Json log = eng::Json::Array();
  for (const std::string& line : eng::LogLines()) log.PushBack(line);
  s["log"] = std::move(log);
  FillGameState(*world_, s);
  return s;
}

}  // namespace app
