#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Scenery.h"

using namespace eng;

namespace {

struct SceneryTest : ::testing::Test {
  World world;
  Scenery* scenery = nullptr;
  GameObject* runner = nullptr;
  void SetUp() override {
    world.MakeCurrent();
    ASSERT_EQ(LoadSceneText(world, R"({"objects": [
      {"name": "Runner"},
      {"name": "Scenery", "components": [{"type": "Scenery", "follow": "/Runner", "piecesPerSide": 10,
        "spacing": 5, "nearX": 6, "farX": 20, "behind": 20, "startZ": -20, "seed": 3}]}]})",
                            "scenery.json"),
              2);
    world.Step(1.0f / 60);
    runner = world.Find("Runner");
    scenery = world.Find("Scenery")->GetComponent<Scenery>();
    ASSERT_NE(scenery, nullptr);
  }
  // Every piece: beside the track, within one ring of slots ahead of the line behind the runner.
  void ExpectRingAroundRunner() {
    const float z = runner->transform().position().z;
    int pieces = 0;
    for (Transform* side : world.Find("Scenery")->transform().children()) {
      ++pieces;
      const Vec3 p = side->position();
      EXPECT_GE(std::fabs(p.x), 6.0f);
      EXPECT_LE(std::fabs(p.x), 20.0f);
      EXPECT_GE(p.z, z - 20 - 0.01f);
      EXPECT_LT(p.z, z - 20 + 10 * 5 + 5);
    }
    EXPECT_EQ(pieces, 20);
  }
};

}  // namespace

TEST_F(SceneryTest, PiecesStandBesideTheTrackAndMoveOnWithTheRunner) {
  ExpectRingAroundRunner();
  for (float z : {30.0f, 250.0f, 251.0f, 0.0f}) {  // on, far on, and back at the start (a reset)
    SCOPED_TRACE(z);
    runner->transform().SetPosition({2, 0, z});
    world.Step(1.0f / 60);
    ExpectRingAroundRunner();
  }
}

TEST_F(SceneryTest, PlacementIsAFunctionOfTheSlotAndLeavesTheGameRandomAlone) {
  // The same slot is the same piece every time; neighbours and the two sides differ.
  EXPECT_EQ(scenery->SlotPosition(1, 42), scenery->SlotPosition(1, 42));
  EXPECT_NE(scenery->SlotPosition(1, 42), scenery->SlotPosition(1, 43));
  EXPECT_NE(scenery->SlotPosition(1, 42).x, -scenery->SlotPosition(-1, 42).x);
  int kinds[3] = {};
  for (int64_t slot = 0; slot < 300; ++slot) ++kinds[scenery->SlotKind(-1, slot)];
  for (int k : kinds) EXPECT_GT(k, 30) << "every kind shows up";

  // Making and moving scenery draws nothing from the world's random stream, so a seeded run
  // plays the same with or without it.
  World seeded;
  seeded.MakeCurrent();
  seeded.random().Seed(99);
  ASSERT_EQ(LoadSceneText(seeded, R"({"objects": [{"name": "Runner"},
    {"name": "Scenery", "components": [{"type": "Scenery", "follow": "/Runner"}]}]})", "seeded.json"), 2);
  for (int i = 0; i < 120; ++i) {
    seeded.Find("Runner")->transform().SetPosition({0, 0, float(i)});
    seeded.Step(1.0f / 60);
  }
  Random fresh(99);
  EXPECT_EQ(seeded.random().NextU32(), fresh.NextU32());
  world.MakeCurrent();
}
