/*
 * Gives each test a world of its own, loaded from a JSON string and backed by a throwaway folder
 * on disk. SetUp writes the templates and points the engine's process-wide settings at that
 * folder, but builds no world; the test then calls Start, which composes the scene text, loads it
 * and runs a frame. Calling Start again in the same test replaces the world and keeps the data
 * folder, which is how restored saves are checked. The lookup helpers read whichever world is
 * current, so they need one to be loaded first. Object names, manager paths and template files
 * refer to each other by plain text and have to change together.
 */
#pragma once
// A small HUD scene for the money, upgrade and UI tests: a camera, an overlay canvas with the
// level label, the money counter and icon, three floating money texts, two XP texts, the end
// panels, the finish-menu family and the four upgrade buttons, plus the managers. Built from
// JSON so the reflected field names are exercised as content uses them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioOutput.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/services/SoundOverlapBlocker.h"
#include "game/ui/UIManager.h"
#include "support/UniqueTempDir.h"

namespace money_test {

namespace fs = std::filesystem;

// The extra text lands inside the controller component, right after costText, so it has to be
// further fields starting with a comma, such as the justWaitImgGO field Length passes. The
// component names its children without a leading slash, and those names must match the children
// listed below. Every button gets a JustWait child, but only a button whose extra text names it
// has a reference to it. The coming-soon test searches the finished scene for that field's exact
// spelling, spaces included.
inline std::string Button(const char* name, const char* type, const char* extra = "") {
  std::string s = std::string(R"({"name": ")") + name +
                  R"(", "components": [{"type": "RectTransform"}, {"type": ")" + type +
                  R"(", "notEnoughImgGO": "NotEnough", "levelText": "Level", "costText": "Cost")" + extra +
                  R"(}], "children": [
        {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
        {"name": "Cost", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
        {"name": "NotEnough", "components": [{"type": "RectTransform"}]},
        {"name": "JustWait", "active": false, "components": [{"type": "RectTransform"}]}]})";
  return s;
}

// Unlike the extra text of Button, which adds fields to a component, more is placed after the
// RectTransform in the component list. It must therefore be whole component objects, each preceded
// by a comma; an empty string leaves the RectTransform alone.
inline std::string Rect(const char* name, const char* more = "", bool active = true) {
  return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RectTransform"})" + more + "]}";
}

// uiExtra / moneyExtra: further fields of the two managers, each starting with a comma.
inline std::string SceneJson(const std::string& uiExtra = "", const std::string& moneyExtra = "",
                             bool withShooter = true) {
  const std::string text = R"(, {"type": "UIText"})";
  // The managers near the end reach the objects by full path, so renaming or moving one here means
  // changing its path there and in the tests that look it up. Several values also pair with SetUp:
  // UI/Coin and Money3d are the template files it writes, and levelCount 2 matches its two level
  // files. The clip names click and deny are what Sounds counts.
  std::string s = R"({"objects": [
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    )" + Rect("LevelText", text.c_str()) +
                  R"(,
    {"name": "MoneyText", "components": [{"type": "RectTransform", "anchoredPosition": [400, 850]}, {"type": "UIText"}],
     "children": [)" +
                  Rect("MoneyIcon") + R"(]},
    )" + Rect("Float0", text.c_str()) +
                  "," + Rect("Float1", text.c_str()) + "," + Rect("Float2", text.c_str()) + R"(,
    )" + Rect("Xp0", text.c_str()) +
                  "," + Rect("Xp1", text.c_str()) + R"(,
    )" + Rect("Completion", text.c_str()) +
                  "," + Rect("Tutorial", text.c_str()) + "," + Rect("AreaName", text.c_str()) + R"(,
    )" + Rect("PlayerLevel", text.c_str()) +
                  "," + Rect("PlayerBar", R"(, {"type": "UIImage", "fillAmount": 0.5})") + R"(,
    )" + Rect("Progress", R"(, {"type": "UIImage", "fillAmount": 0.5})") +
                  "," + Rect("Fuel0", R"(, {"type": "UIImage"})") + "," +
                  Rect("Fuel1", R"(, {"type": "UIImage"})") + R"(,
    )" + Rect("SuccessBG", "", false) +
                  "," + Rect("SuccessPanel", "", false) + "," + Rect("FailBG", "", false) + "," +
                  Rect("FailPanel", "", false) + "," + Rect("ShowRoom") + "," + Rect("Focuser", "", false) +
                  R"(,
    )" + Rect("JoyOuter", "", false) +
                  "," + Rect("JoyInner", "", false) + "," + Rect("Lock0") + "," + Rect("Lock1") + R"(,
    {"name": "Finish", "active": false, "components": [{"type": "RectTransform"}], "children": [
      )" + Rect("KeepOrSell", "", false) +
                  "," + Rect("ChooseOne") + "," + Rect("Left", "", false) + "," + Rect("Right", "", false) +
                  "," + Rect("KeepOne", "", false) + "," + Rect("Or", "", false) + "," +
                  Rect("Choose", R"(, {"type": "UIImage"}, {"type": "Button"})") + "," +
                  Rect("Owned", "", false) + R"(]},
    {"name": "Buttons", "components": [{"type": "RectTransform"}], "children": [
      )" + Button("Income", "IncrementalIncomeController") +
                  "," + Button("Length", "IncrementalLengthController", R"(, "justWaitImgGO": "JustWait")") +
                  "," + Button("Power", "IncrementalPowerController") + "," +
                  Button("Width", "IncrementalWidthController") + R"(]}
  ]},
  {"name": "Managers", "components": [
    {"type": "UIManager", "canvasRectTransform": "/Canvas", "levelText": "/Canvas/LevelText",
     "totalMoneyText": "/Canvas/MoneyText", "moneyIconInMoneyBar": "/Canvas/MoneyText/MoneyIcon",
     "floatingMoneyTextRectTransforms": ["/Canvas/Float0", "/Canvas/Float1", "/Canvas/Float2"],
     "floatingMoneyTexts": ["/Canvas/Float0", "/Canvas/Float1", "/Canvas/Float2"],
     "floatingXpTextRectTransforms": ["/Canvas/Xp0", "/Canvas/Xp1"], "floatingXpTexts": ["/Canvas/Xp0", "/Canvas/Xp1"],
     "completionText": "/Canvas/Completion", "tutorialText": "/Canvas/Tutorial", "areaNameText": "/Canvas/AreaName",
     "playerLevelText": "/Canvas/PlayerLevel", "playerLevelFilledBar": "/Canvas/PlayerBar",
     "levelProgressFilledBar": "/Canvas/Progress", "fuelFilledBars": ["/Canvas/Fuel0", "/Canvas/Fuel1"],
     "successBG": "/Canvas/SuccessBG", "successPanel": "/Canvas/SuccessPanel", "failBG": "/Canvas/FailBG",
     "failPanel": "/Canvas/FailPanel", "showRoomButton": "/Canvas/ShowRoom", "focuser": "/Canvas/Focuser",
     "joystick_outer": "/Canvas/JoyOuter", "joystick_inner": "/Canvas/JoyInner",
     "cooldownLocks": ["/Canvas/Lock0", "/Canvas/Lock1"], "incrementalbButtonsParent": "/Canvas/Buttons",
     "finishMenu": "/Canvas/Finish", "keepOrSellMenu": "/Canvas/Finish/KeepOrSell",
     "chooseOneMenu": "/Canvas/Finish/ChooseOne", "leftArrowOnFinishMenu": "/Canvas/Finish/Left",
     "rightArrowOnFinishMenu": "/Canvas/Finish/Right", "keepOneButtonOnFinishMenu": "/Canvas/Finish/KeepOne",
     "orTextOnFinishMenu": "/Canvas/Finish/Or", "chooseButtonOnFinishMenu": "/Canvas/Finish/Choose",
     "ownedTextInFinish": "/Canvas/Finish/Owned", "coinPrefab": "UI/Coin")" +
                  uiExtra + R"(},
    {"type": "MoneyManager", "moneyPrefab_3d": "Money3d", "moneyParent": "/MoneyParent")" +
                  moneyExtra + R"(},
    {"type": "SoundManager", "sounds": [{"tag": "ButtonClick", "clip": [{"name": "click"}], "audioSource": "."},
                                        {"tag": "CannotAfford", "clip": [{"name": "deny"}], "audioSource": "."}]},
    {"type": "AudioSource"},
    {"type": "SoundOverlapBlocker"},
    {"type": "ParticleManager", "particles": [{"tag": "OnMoneyTaken", "particles": ["/MoneyFx"]}]}
  ]},
  {"name": "MoneyFx", "components": [{"type": "ParticleSystem"}]},
  {"name": "MoneyParent", "position": [0, 5, 0]},
  {"name": "Levels", "components": [{"type": "LevelManager", "levelCount": 2}]})";
  // The object carries its own leading comma because the Levels entry before it ends without one,
  // so the JSON stays valid with or without the shooter.
  if (withShooter)
    s += R"(,
  {"name": "Shooter", "components": [{"type": "PlayerShootingController"}]})";
  s += "\n]}";
  return s;
}

// A temporary content folder with the coin and 3D money templates, and a temporary data folder.
struct MoneyScene : ::testing::Test {
  // Holds content and data side by side, so a test can wipe root/data to start without saves while
  // the templates stay.
  fs::path root;
  // Null until Start runs, or until a test loads its own edited scene text.
  std::unique_ptr<eng::World> world;
  // Counts run on through the test, so a test notes the haptic count before an action and compares
  // afterwards.
  std::unique_ptr<eng::PlatformRecorders> rec;

  void SetUp() override {
    root = testsupport::MakeUniqueTempDir("economy");
    fs::create_directories(root / "content" / "Resources" / "UI");
    fs::create_directories(root / "data");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything can load it.
    std::ofstream(root / "content" / "Resources" / "UI" / "Coin.json")
        << R"({"name": "Coin", "active": false, "components": [{"type": "RectTransform"}, {"type": "UIImage"}]})";
    std::ofstream(root / "content" / "Resources" / "Money3d.json") << R"({"name": "Money", "active": false})";
    fs::create_directories(root / "content" / "Resources" / "Levels");
    for (int i = 1; i <= 2; ++i)
      std::ofstream(root / "content" / "Resources" / "Levels" / ("Level" + std::to_string(i) + ".json"))
          << R"({"name": "Level)" << i << R"(", "components": [{"type": "Level"}]})";
    eng::SetDataDirectory((root / "data").string());
    eng::SetContentRoot((root / "content").string());
    // The content root is different for every test, so templates cached under an earlier root must
    // not be served for this one.
    eng::ClearPrefabCache();
    eng::SetLogEcho(false);
    eng::ClearLog();
    rec = std::make_unique<eng::PlatformRecorders>(eng::Platform::InstallRecorders());
    // The phase and the timer below are static and outlive any world; without this, a run started
    // or a click made in one test would carry over into the next.
    game::GameManager::SetGamePhase(game::GameManager::GamePhase::Start);
    game::SoundOverlapBlocker::_timer = 0;
  }
  void TearDown() override {
    // The world goes first, while the folders it was using still exist.
    world.reset();
    fs::remove_all(root);
  }

  // Makes a fresh world (a new start of the app, keeping the data folder) and runs the first
  // frame, so every first run has happened.
  void Start(const std::string& uiExtra = "", const std::string& moneyExtra = "", bool withShooter = true) {
    // Destroying the old world first means two never exist at once; assigning directly would
    // construct the new one while the old was still alive. References taken from Obj or money()
    // before this call are dead afterwards.
    world.reset();
    world = std::make_unique<eng::World>();
    // A failed assertion leaves only Start, before the first frame; the calling test carries on.
    ASSERT_GT(eng::LoadSceneText(*world, SceneJson(uiExtra, moneyExtra, withShooter), "scene.json"), 0);
    world->Step(1.0f / 60);
  }
  void Step(float seconds, float dt = 1.0f / 60) {
    // Runs whole frames, rounding up: Step(0.2f) at 1/60 is 12 frames, and Step(0.01f) is one. The
    // small slack keeps a sum that lands a hair under the target from adding an extra frame. dt
    // must be above zero for the loop to end.
    for (float t = 0; t < seconds - 1e-6f; t += dt) world->Step(dt);
  }

  // Finds inactive objects too, which Shown relies on. The path must exist in the current world;
  // the failure message carries it.
  eng::GameObject& Obj(const std::string& path) {
    eng::GameObject* o = world->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::string Text(const std::string& path) { return Obj(path).GetComponent<eng::UIText>()->text; }
  // Looks at the object's own flag, not its parents', so a child of a hidden panel can still count
  // as shown.
  bool Shown(const std::string& path) { return Obj(path).activeSelf(); }

  // Instance is read on each call, so after another Start this gives the new world's manager.
  game::MoneyManager& money() { return *game::MoneyManager::Instance; }
  game::UIManager& ui() { return *game::UIManager::Instance; }
  int ClickSounds() { return Sounds("click"); }
  // Counts the plays recorded by the current world's silent device, so a new Start begins from a
  // new device's list.
  int Sounds(const char* clip) {
    auto* dev = world->Get<eng::AudioOutput>().silent();
    int n = 0;
    for (const auto& p : dev->plays()) n += p.clip == clip;
    return n;
  }
  // Sets the balance without refreshing anything, to see what a later step refreshes.
  void SetBalanceQuietly(float v) { money().totalMoney = v; }
};

}  // namespace money_test
