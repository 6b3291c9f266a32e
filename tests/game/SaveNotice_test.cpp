// The HUD's line that says progress is not being saved: shown while another copy holds the
// data folder or it cannot be written, gone once saving works again.
#include "game/ui/SaveNotice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIText.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "TestFolders.h"

namespace {

// Each test drives the notice through real lock and file state in the data folder, then steps the
// world so the component can react.
struct SaveNoticeTest : ::testing::Test {
  gametest::TestFolders folders{"save_notice"};
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();

  void TearDown() override {
    // The world goes first, so no component is left to use the store once it is closed.
    world.reset();
    game::SaveStore::Close();
  }
  // The panel starts inactive in the scene, so Shown() turns true only if the component activates
  // it during a step.
  void Load() {
    ASSERT_EQ(eng::LoadSceneText(*world, R"({"name": "Notice", "components": [
        {"type": "SaveNotice", "panel": "Panel", "message": "Panel/Message"}],
      "children": [{"name": "Panel", "active": false, "children": [
        {"name": "Message", "components": [{"type": "RectTransform"}, {"type": "UIText"}]}]}]})",
                                 "scene.json"),
              1);
    world->Step(0.02f);
  }
  bool Shown() { return world->Find("Notice/Panel")->activeSelf(); }
  std::string Text() { return world->Find("Notice/Panel/Message")->GetComponent<eng::UIText>()->text; }
};

}  // namespace

TEST_F(SaveNoticeTest, ShownWhileAnotherCopyHoldsTheFolderAndGoneOnceItIsFree) {
  const std::string lock = eng::DataDirectory() + "/saves.lock";
  const int holder = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  // flock belongs to the open file description, so this descriptor shuts out the store's own even
  // within one process; LOCK_NB fails instead of hanging.
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  Load();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(), "PROGRESS NOT SAVED: GAME OPEN ELSEWHERE");
  close(holder);
  world->Step(0.02f);
  EXPECT_TRUE(Shown()) << "the lock is tried again at a level's end";
  // PushNow retries the lock, and the step after it lets the notice pick up the new status.
  game::SaveStore::PushNow();
  world->Step(0.02f);
  EXPECT_FALSE(Shown());
}

TEST_F(SaveNoticeTest, ShownWhileTheFolderCannotBeWritten) {
  Load();
  EXPECT_FALSE(Shown()) << "saving: nothing to say";
  // A directory at the temporary file's name, which carries this process's id, makes the write of
  // x fail.
  std::filesystem::create_directory(eng::DataDirectory() + "/x.vexil." + std::to_string(getpid()) + ".tmp");
  game::SaveSystem<int32_t>::Save("x", 1);
  game::SaveStore::Flush();
  world->Step(0.02f);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(), "PROGRESS NOT SAVED: STORAGE UNAVAILABLE");
  std::filesystem::remove(eng::DataDirectory() + "/x.vexil." + std::to_string(getpid()) + ".tmp");
  // The failed value is still held in memory, so this retry can write it now that the directory is
  // gone.
  game::SaveStore::PushNow();
  game::SaveStore::Flush();
  world->Step(0.02f);
  EXPECT_FALSE(Shown());
}
