#pragma once
#include <memory>
#include <string>

#include "app/common/AppOptions.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/driver/HeadlessDriver.h"

namespace app {

// The game in one object: the world, the loaded scene, the frame driver. Every entry point
// (headless, desktop window, web page) makes its runtime, then one of these, and steps it.
class GameApp {
 public:
  // The world is given `runtime` (which must outlive the app) and makes it current.
  explicit GameApp(eng::Runtime& runtime = eng::Runtime::Current());
  ~GameApp();

  // Applies the options (data folder, content folder, seed, screen) and loads the scene.
  // False with a message when the game cannot start at all (no scene file, a bad script).
  bool Start(const AppOptions& options, std::string& error);

  eng::World& world() { return *world_; }
  eng::HeadlessDriver& driver() { return *driver_; }
  uint64_t seed() const { return seed_; }

  // Everything the state file holds: phase, level, money, texts, log, analytics...
  eng::Json State() const;

 private:
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<eng::HeadlessDriver> driver_;
  uint64_t seed_ = 0;
};

// Fills the game's part of the state (written next to the engine's part by GameApp::State).
void FillGameState(eng::World& world, eng::Json& state);

}  // namespace app
