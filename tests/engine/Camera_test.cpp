/*
 * Checks that a camera's projection agrees with its inverse and with its matrices, and that
 * virtual cameras steer the main one as the world steps. The first tests call a Camera directly,
 * after giving the world's input the screen size that pixel coordinates are worked out from. The
 * later ones share a fixture: a test moves the runner, World::Step runs the virtual camera's
 * stages, and the result is read back from the main camera's transform. Camera::Main takes no
 * world, so a test that calls it makes its own world current first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/view/Camera.h"
#include "engine/view/VirtualCamera.h"
#include "engine/view/VirtualCameraSystem.h"

using namespace eng;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

Camera* MakeCamera(World& w, Vec3 pos, Vec3 euler, float fov = 60) {
  GameObject* o = w.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetPosition(pos);
  o->transform().SetEulerAngles(euler);
  auto* c = o->AddComponent<Camera>();
  c->fieldOfView = fov;
  return c;
}

}  // namespace

TEST(Camera, WorldToScreenAndBackIsTheSamePoint) {
  World world;
  world.input().SetScreen(1080, 1920);
  struct Case {
    Vec3 pos, euler;
    float fov;
    Vec3 point;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {1, 2, 10}},
      {{0, 12, -9}, {40, 0, 0}, 60, {-2.5f, 0, 6}},     // the game's high chase view
      {{3, 4, 5}, {10, 200, 15}, 35, {1, 1, -20}},        // turned round and rolled
      {{0, 0, 0}, {0, 0, 0}, 90, {100, -50, 400}},       // far off-centre
  };
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(world, c.pos, c.euler, c.fov);
    Vec3 s = cam->WorldToScreenPoint(c.point);
    EXPECT_GT(s.z, 0) << "in front";
    // The allowed error grows with distance, as float rounding does: the last point lies about 415
    // units off and gets a tolerance of about 0.42.
    ExpectNear(cam->ScreenToWorldPoint(s), c.point, 1e-3f * (1 + Length(c.point - c.pos)));
    world.Destroy(&cam->gameObject());
    // A step of no length lets the destroyed camera go before the next case makes its own, without
    // moving time on.
    world.Step(0);
  }
}

TEST(Camera, ProjectsLikeTheRenderersMatrices) {
  World world;
  world.input().SetScreen(540, 960);
  Camera* cam = MakeCamera(world, {0, 10, -8}, {35, 0, 0});
  // The view centre is the screen centre, +X is to the right and +Y up on the screen.
  Vec3 ahead = cam->transform().position() + cam->transform().forward() * 20;
  // Half of 540 by 960 is 270 by 480, and the third value is the depth along the view, here the 20
  // units gone forward.
  ExpectNear(cam->WorldToScreenPoint(ahead), {270, 480, 20}, 1e-3f);
  Vec3 right = ahead + cam->transform().right();
  EXPECT_GT(cam->WorldToScreenPoint(right).x, 270);
  Vec3 up = ahead + cam->transform().up();
  EXPECT_GT(cam->WorldToScreenPoint(up).y, 480);
  // The renderer draws with projection * view; a point must land on the same pixel.
  Mat4 clip = cam->projectionMatrix() * cam->viewMatrix();
  for (Vec3 p : {Vec3{2, 1, 5}, Vec3{-3, 0, 12}, Vec3{0.5f, -1, 30}}) {
    Vec3 ndc = clip.TransformPoint(p);
    Vec3 s = cam->WorldToScreenPoint(p);
    // The projected range of -1 to 1 covers the screen, so -1 lands on pixel 0, 0 on 270 and 1 on
    // 540.
    EXPECT_NEAR(s.x, (ndc.x + 1) * 0.5f * 540, 1e-2f);
    EXPECT_NEAR(s.y, (ndc.y + 1) * 0.5f * 960, 1e-2f);
  }
}

TEST(Camera, MainPrefersTheTaggedShownCamera) {
  World world;
  world.MakeCurrent();
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* other = world.CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), other);
  Camera* main = MakeCamera(world, {}, {});
  EXPECT_EQ(Camera::Main(), main);
  // An inactive camera is passed over even though it carries the tag, so the untagged one is the
  // answer again.
  main->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), other);
}

namespace {

// Pins X after the body stage, and notes every stage it is called for.
class PinX : public CameraExtension {
 public:
  float x = 0;
  std::vector<CameraStage> stages;
  std::vector<float> xSeenAfter;  // raw X as each stage left it, before this extension
  void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
    stages.push_back(stage);
    // X is noted before it is pinned, so the body entry shows the followed value and the later
    // entries show the pinned one.
    xSeenAfter.push_back(state.rawPosition.x);
    if (stage == CameraStage::Body) state.rawPosition.x = x;
  }
};

struct VirtualCameraTest : ::testing::Test {
  World world;
  Camera* main = nullptr;
  Transform* runner = nullptr;
  VirtualCamera* vcam = nullptr;

  void SetUp() override {
    world.MakeCurrent();
    main = MakeCamera(world, {}, {});
    runner = &world.CreateObject("Runner")->transform();
    vcam = world.CreateObject("Follow Cam")->AddComponent<VirtualCamera>();
    vcam->follow = runner;
    vcam->lookAt = runner;
    vcam->followOffset = {0, 10, -10};
    // Without damping one step puts the camera exactly at the target plus the offset; tests that
    // need a lag set their own.
    vcam->followDamping = {0, 0, 0};
  }
};

}  // namespace

TEST_F(VirtualCameraTest, AnExtensionPinningXHoldsTheCameraWhileTheTargetSteers) {
  auto* pin = vcam->gameObject().AddComponent<PinX>();
  pin->x = 0;
  runner->SetPosition({4, 0, 30});  // steered fully to one side
  world.Step(1.0f / 60);

  EXPECT_EQ(pin->stages, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim,
                                                    CameraStage::Noise, CameraStage::Finalize}));
  EXPECT_FLOAT_EQ(pin->xSeenAfter[0], 4) << "the body stage followed the target";
  EXPECT_FLOAT_EQ(pin->xSeenAfter[1], 0) << "later stages work from the pinned position";
  ExpectNear(main->transform().position(), {0, 10, 20}, 1e-4f, "Y and Z still follow");
  // Aimed from the pinned position: the target is at the screen's centre.
  world.input().SetScreen(1080, 1920);
  Vec3 s = main->WorldToScreenPoint(runner->position());
  EXPECT_NEAR(s.x, 540, 1e-2f);
  EXPECT_NEAR(s.y, 960, 1e-2f);

  // Damped following starts from the pinned position, not from where the body put it.
  vcam->followDamping = {1, 1, 1};
  world.Step(1.0f / 60);
  // Four stages ran in the first step, so entry 4 is the second step's body stage. Starting from
  // the pinned 0, one frame closes 1 - exp(-4.60517 / 60), about 7.4 percent, of the gap of 4 and
  // gives about 0.30; starting from 4 would give 4.
  EXPECT_FLOAT_EQ(pin->xSeenAfter[4], 4 * (1 - std::exp(-4.60517019f / 60)));
}

TEST_F(VirtualCameraTest, DampingClosesTheGapInItsTimeAtAnyFrameRate) {
  runner->SetPosition({0, 0, 0});
  vcam->followDamping = {0, 0, 0.5f};
  world.Step(1.0f / 60);  // the first update snaps
  EXPECT_FLOAT_EQ(main->transform().position().z, -10);

  runner->SetPosition({0, 0, 10});
  // Thirty frames of 1/60 s make up the 0.5 s damping time, so 1 percent of the 10 unit gap is
  // left and z ends near -0.1.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  float at60 = main->transform().position().z;
  EXPECT_NEAR(at60, -10 + 10 * 0.99f, 1e-3f) << "99% closed after the damping time";

  // The same half second in 15 longer steps has to end at the same place, which closing a fixed
  // fraction per frame would not do.
  World slow;
  slow.MakeCurrent();
  Camera* c = MakeCamera(slow, {}, {});
  auto* t = &slow.CreateObject("Runner")->transform();
  auto* v = slow.CreateObject("Cam")->AddComponent<VirtualCamera>();
  v->follow = t;
  v->followOffset = {0, 10, -10};
  v->followDamping = {0, 0, 0.5f};
  slow.Step(1.0f / 30);
  t->SetPosition({0, 0, 10});
  for (int i = 0; i < 15; ++i) slow.Step(1.0f / 30);
  EXPECT_NEAR(c->transform().position().z, at60, 1e-3f);
}

TEST_F(VirtualCameraTest, HoldsStillAtTimeScaleZeroAndTheHigherPriorityDrives) {
  vcam->followDamping = {1, 1, 1};
  world.Step(1.0f / 60);
  Vec3 before = main->transform().position();
  world.time().timeScale = 0;
  // With the time scale at zero the step has no game time in which to close the gap, however far
  // the target has moved.
  runner->SetPosition({0, 0, 50});
  world.Step(1.0f / 60);
  ExpectNear(main->transform().position(), before, 1e-6f);
  world.time().timeScale = 1;

  auto* overview = world.CreateObject("Overview")->AddComponent<VirtualCamera>();
  overview->transform().SetPosition({0, 100, 0});
  overview->priority = 20;
  world.Step(1.0f / 60);
  EXPECT_EQ(world.Get<VirtualCameraSystem>().live(), overview);
  // With no target set, this camera keeps its own transform, and the main camera takes it over
  // within one step.
  ExpectNear(main->transform().position(), {0, 100, 0}, 1e-4f);
  overview->gameObject().SetActive(false);
  // No step is needed here: live() already answers with the remaining camera once the winner is
  // inactive.
  EXPECT_EQ(world.Get<VirtualCameraSystem>().live(), vcam);
}

TEST_F(VirtualCameraTest, ADestroyedTargetIsDroppedAndTheCameraStays) {
  runner->SetPosition({1, 0, 5});
  world.Step(1.0f / 60);
  Vec3 before = main->transform().position();
  world.Destroy(&runner->gameObject());
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  // Both links have to read null, or later steps would go on following a transform that no longer
  // exists.
  EXPECT_EQ(vcam->follow, nullptr);
  EXPECT_EQ(vcam->lookAt, nullptr);
  ExpectNear(main->transform().position(), before, 1e-5f);
}
