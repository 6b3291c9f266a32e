/*
 * Drives particle systems through World::Step and checks how many particles live, where they are
 * and when a system counts as playing. The fixture's Make gives a burst that stands still, so a
 * test switches on just the behaviour it looks at. Play starts a system, the next step emits, and
 * later steps age and move what was emitted; the step of birth leaves a particle at age zero in
 * its birthplace. Emitting and playing are separate: emission ends with the cycle or with Stop,
 * while playing lasts as long as particles live.
 */
#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemUpdater.h"

using namespace eng;

namespace {

constexpr float kDt = 0.125f;  // exact in binary, so cycle boundaries fall on frames

struct ParticlesTest : ::testing::Test {
  World world;

  // A still burst at the origin: no speed, no gravity, no spread.
  ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    ParticleSystem* ps = world.CreateObject(name, parent)->AddComponent<ParticleSystem>();
    // Speed is a range with a low and a high end; equal ends leave nothing to chance.
    ps->startSpeed = {0, 0};
    ps->gravity = {};
    ps->shapeRadius = 0;
    // Longer than the tests here run, so particles do not die of age unless a test sets a shorter
    // life.
    ps->startLifetime = 10;
    ps->duration = 1;
    ps->bursts = {{0, 5}};
    return ps;
  }
  void Run(float seconds, float dt = kDt) {
    // The small slack keeps rounding in the running sum from adding a step: 0.5 s gives 4 steps of
    // 0.125 or 25 of 0.02.
    for (float t = 0; t < seconds - 1e-6f; t += dt) world.Step(dt);
  }
};

TEST_F(ParticlesTest, BurstEmitsAtTheSystemAndDiesAfterItsLifetime) {
  ParticleSystem* ps = Make();
  ps->transform().SetPosition({3, 4, 5});
  ps->startLifetime = 0.5f;
  ps->duration = 0.25f;
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  world.Step(kDt);
  ASSERT_EQ(ps->particleCount(), 5);
  for (const Particle& p : ps->particles()) EXPECT_EQ(ps->WorldPosition(p), (Vec3{3, 4, 5}));
  // The first step left the particles at age 0, so these four bring them to 0.5, their whole life,
  // and a particle goes as soon as it reaches that.
  Run(0.5f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying()) << "a finished one-shot system stops by itself";
  Run(2);
  EXPECT_EQ(ps->particleCount(), 0) << "bursts fire once per cycle";
}

TEST_F(ParticlesTest, EmissionRateEmitsItsCountPerSecond) {
  ParticleSystem* ps = Make();
  ps->bursts.clear();
  ps->emissionRate = 40;
  ps->duration = 1;
  ps->Play();
  Run(0.5f, 0.02f);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  // This runs on to 1.5 s, but the cycle ends at 1 s, so a rate of 40 yields 40 particles and not
  // 60.
  Run(1.0f, 0.02f);
  EXPECT_NEAR(ps->particleCount(), 40, 1) << "emission ends with the cycle";
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
}

TEST_F(ParticlesTest, LoopingFiresBurstsEveryCycle) {
  ParticleSystem* ps = Make();
  ps->looping = true;
  ps->duration = 0.5f;
  ps->bursts = {{0, 3}, {0.25f, 1}};
  ps->Play();
  // Eight steps cover the bursts at 0, 0.25, 0.5 and 0.75, so 3 + 1 + 3 + 1 = 8; the burst due at
  // exactly 1.0 belongs to the ninth step.
  Run(1.0f);  // cycles starting at 0 and 0.5
  EXPECT_EQ(ps->particleCount(), 8);
  world.Step(kDt);  // the third cycle begins
  EXPECT_EQ(ps->particleCount(), 11);
}

TEST_F(ParticlesTest, MaxParticlesCapsTheLivePopulation) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 4;
  ps->bursts = {{0, 10}};
  ps->emissionRate = 100;
  ps->Play();
  Run(0.5f);
  EXPECT_EQ(ps->particleCount(), 4);

  ParticleSystem* flood = Make("Flood");
  flood->bursts.clear();
  flood->emissionRate = 1e12f;
  flood->maxParticles = 50;
  flood->Play();
  // One step at this rate asks for 1.25e11 particles, more than a 32-bit int can hold, so the cap
  // has to work for counts beyond that range too.
  world.Step(kDt);
  EXPECT_EQ(flood->particleCount(), 50) << "an absurd rate fills the pool, no more";

  ps->maxParticles = -3;  // nonsense from content: no particles, no crash
  world.Step(kDt);
  // A negative cap acts as zero on live particles as well: the four from before are gone.
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, SpeedAndGravityMoveParticles) {
  ParticleSystem* ps = Make();
  ps->shape = ParticleShape::Cone;
  ps->coneAngle = 0;
  ps->startSpeed = {2, 2};
  ps->gravity = {0, -10, 0};
  ps->bursts = {{0, 1}};
  ps->Play();
  world.Step(kDt);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_EQ(ps->particles()[0].velocity, (Vec3{0, 0, 2})) << "a straight cone flies along +Z";
  Run(1.0f);
  const Particle& p = ps->particles()[0];
  // Gravity is not applied in the step of birth, so it has acted for the eight steps of Run alone:
  // 8 * 0.125 s * -10 = -10.
  EXPECT_NEAR(p.velocity.y, -10.0f, 1e-4);
  EXPECT_NEAR(p.velocity.z, 2.0f, 1e-5);
  EXPECT_NEAR(p.position.z, 2.0f, 1e-4);
  // Steps are coarser than the formula: eight of them add up to -5.625 if velocity is updated
  // before position and to -4.375 if after, and 0.7 allows either.
  EXPECT_NEAR(p.position.y, -5.0f, 0.7f) << "about g t^2 / 2";
}

TEST_F(ParticlesTest, ConeFollowsTheSystemsRotation) {
  // The death effect is played with world Euler (-90, 0, 0): the cone must point up.
  ParticleSystem* ps = Make();
  ps->shape = ParticleShape::Cone;
  ps->coneAngle = 30;
  ps->shapeRadius = 0.2f;
  ps->startSpeed = {1, 3};
  ps->bursts = {{0, 50}};
  ps->transform().SetEulerAngles({-90, 0, 0});
  ps->Play();
  world.Step(kDt);
  ASSERT_EQ(ps->particleCount(), 50);
  for (const Particle& p : ps->particles()) {
    Vec3 dir = Normalize(p.velocity);
    // The y of a unit vector is the cosine of its angle from straight up, so staying inside the 30
    // degree cone means a y of at least 0.866.
    EXPECT_GE(dir.y, std::cos(30 * kDegToRad) - 1e-4f);
    EXPECT_GE(Length(p.velocity), 1 - 1e-4f);
    EXPECT_LE(Length(p.velocity), 3 + 1e-4f);
  }
}

TEST_F(ParticlesTest, SphereEmitsInsideItsRadiusFlyingOutwards) {
  ParticleSystem* ps = Make();
  ps->shapeRadius = 0.5f;
  ps->startSpeed = {1, 1};
  ps->bursts = {{0, 100}};
  ps->Play();
  world.Step(kDt);
  for (const Particle& p : ps->particles()) {
    // Read right after birth, before any movement: one step at speed 1 could carry a particle
    // 0.125 past the radius.
    EXPECT_LE(Length(p.position), 0.5f + 1e-5f);
    // Flying outwards means that velocity and offset from the centre point the same way. The slack
    // is for a particle born almost at the centre, where the product is close to zero.
    EXPECT_GT(Dot(p.position, p.velocity), -1e-6f);
    EXPECT_NEAR(Length(p.velocity), 1, 1e-4);
  }
}

TEST_F(ParticlesTest, SimulationSpaceDecidesWhetherParticlesFollowTheParent) {
  struct Case {
    ParticleSpace space;
    Vec3 afterMove;
  } cases[] = {{ParticleSpace::World, {0, 0, -1}}, {ParticleSpace::Local, {10, 0, -1}}};
  for (const Case& c : cases) {
    GameObject* parent = world.CreateObject("Holder");
    // The quarter turn takes the local offset (1, 0, 0) to (0, 0, -1) in the world, so a system
    // that ignored its parent's rotation would fail the check on z.
    parent->transform().SetEulerAngles({0, 90, 0});
    ParticleSystem* ps = Make("Fx", &parent->transform());
    ps->transform().SetLocalPosition({1, 0, 0});
    ps->simulationSpace = c.space;
    ps->Play();
    world.Step(kDt);
    ASSERT_EQ(ps->particleCount(), 5);
    Vec3 born = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(born.x, 0, 1e-5);
    EXPECT_NEAR(born.z, -1, 1e-5) << "emitted where the system stands in the world";
    // The particles have no speed, so only the parent's move can shift them: local ones go along
    // to x = 10, world ones stay.
    parent->transform().SetPosition({10, 0, 0});
    world.Step(kDt);
    Vec3 now = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(Distance(now, c.afterMove), 0, 1e-5) << int(c.space);
  }
}

TEST_F(ParticlesTest, ColourBlendsOverLifeOnTopOfTheStartColour) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 1;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->colorOverLifeStart = {1, 1, 1, 1};
  ps->colorOverLifeEnd = {0, 1, 1, 0};
  ps->Play();
  world.Step(kDt);
  EXPECT_EQ(ps->particles()[0].color, (Color{1, 0.5f, 0, 1}));
  Run(0.5f);  // age 0.5
  Color c = ps->particles()[0].color;
  // At half its life the blend is (0.5, 1, 1, 0.5), and multiplied by the start colour (1, 0.5, 0,
  // 1) it gives (0.5, 0.5, 0, 0.5).
  EXPECT_NEAR(c.r, 0.5f, 1e-5);
  EXPECT_NEAR(c.g, 0.5f, 1e-5);
  EXPECT_NEAR(c.a, 0.5f, 1e-5);
}

TEST_F(ParticlesTest, PlayStopAndClearReachChildSystemsUnlessAskedNotTo) {
  ParticleSystem* parent = Make("Parent");
  ParticleSystem* child = Make("Child", &parent->transform());
  ParticleSystem* grandchild = Make("Grand", &child->transform());
  for (ParticleSystem* ps : {parent, child, grandchild}) {
    ps->looping = true;
    // Exactly one particle per step of 0.125 s, so the counts below are whole: 5 + 1 = 6 after the
    // first step.
    ps->emissionRate = 8;
  }
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());
  world.Step(kDt);
  EXPECT_EQ(grandchild->particleCount(), 6) << "the burst and one from the rate";

  // Passing false leaves the children out; the plain Stop() further down takes in the whole
  // subtree.
  parent->Stop(false);
  EXPECT_FALSE(parent->isEmitting());
  EXPECT_TRUE(child->isEmitting());

  parent->Stop();
  EXPECT_FALSE(grandchild->isEmitting());
  EXPECT_TRUE(grandchild->isPlaying()) << "its particles are still alive";
  world.Step(kDt);
  EXPECT_EQ(grandchild->particleCount(), 6) << "no emission after Stop";
  EXPECT_EQ(child->particleCount(), 6);

  parent->Clear();
  EXPECT_EQ(grandchild->particleCount(), 0);
  // Emission had already been stopped, so with the particles gone nothing keeps the system
  // playing.
  EXPECT_FALSE(grandchild->isPlaying());
}

TEST_F(ParticlesTest, PlayingAgainWhileShowingEmitsAgainAtTheNewPlace) {
  ParticleSystem* ps = Make();
  ps->Play();
  world.Step(kDt);
  ps->transform().SetPosition({0, 0, 7});
  ps->Play();
  world.Step(kDt);
  ASSERT_EQ(ps->particleCount(), 10);
  int atNewPlace = 0;
  // Exact comparison works because the particles have no speed or spread. The five from the first
  // Play stay at the origin and are not counted.
  for (const Particle& p : ps->particles()) atNewPlace += p.position == Vec3{0, 0, 7};
  EXPECT_EQ(atNewPlace, 5);
}

TEST_F(ParticlesTest, NothingMovesWhileTimeIsStoppedOrTheObjectIsInactive) {
  ParticleSystem* ps = Make();
  ps->startSpeed = {1, 1};
  ps->Play();
  world.Step(kDt);
  // A copy, since a reference would follow the live particle and compare it with itself.
  const Particle before = ps->particles()[0];

  world.time().timeScale = 0;
  Run(1);
  EXPECT_EQ(ps->particles()[0].position, before.position);
  EXPECT_EQ(ps->particles()[0].age, before.age);

  world.time().timeScale = 1;
  ps->gameObject().SetActive(false);
  Run(1);
  EXPECT_EQ(ps->particles()[0].position, before.position);
  ps->gameObject().SetActive(true);
  world.Step(kDt);
  // Being inactive pauses the system and does not clear it: the same particle moves on from where
  // it stopped.
  EXPECT_NE(ps->particles()[0].position, before.position);
}

TEST_F(ParticlesTest, PlayOnAwakePlaysOnEachActivation) {
  GameObject* o = world.CreateObject("Pooled");
  // Made inactive before the component is added, so that playOnAwake is set by the time the object
  // is activated.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = true;
  ps->bursts = {{0, 2}};
  EXPECT_FALSE(ps->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop();
  // Stop alone leaves a system playing while it has particles, so Clear follows and the next
  // activation has to start it afresh.
  ps->Clear();
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticlesTest, SameSeedGivesTheSameParticles) {
  auto simulate = [](uint64_t seed) {
    World w;
    // Each run has a world of its own, seeded before anything is emitted, so no run depends on
    // numbers drawn by another.
    w.random().Seed(seed);
    auto* ps = w.CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Cone;
    ps->startSpeed = {1, 5};
    ps->emissionRate = 30;
    ps->bursts = {{0, 20}};
    ps->looping = true;
    ps->Play();
    for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);
    std::vector<Vec3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  std::vector<Vec3> a = simulate(7), b = simulate(7), c = simulate(8);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, UpdaterForgetsDestroyedSystems) {
  ParticleSystem* a = Make("A");
  Make("B");
  auto& updater = world.Get<ParticleSystemUpdater>();
  // Both systems are known to the updater as soon as they are made, without a step or a call to
  // Play.
  EXPECT_EQ(updater.systems().size(), 2u);
  a->Play();
  world.Destroy(&a->gameObject());
  world.Step(kDt);
  EXPECT_EQ(updater.systems().size(), 1u);
  world.Step(kDt);  // would touch freed memory under the sanitizer if it kept it
}

TEST_F(ParticlesTest, ContentSetsEveryField) {
  ClearLog();
  SetLogEcho(false);
  int made = LoadSceneText(world, R"({"name": "Confetti", "components": [{"type": "ParticleSystem",
    "duration": 2, "looping": true, "playOnAwake": true, "startLifetime": 3, "startSpeed": [1, 2],
    "startSize": 0.2, "startColor": [1, 0, 0, 1], "gravity": [0, -1, 0], "emissionRate": 5,
    "bursts": [{"time": 0, "count": 30}, {"time": 1, "count": 4}],
    "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 1, 1, 0],
    "shape": "Cone", "shapeRadius": 0.1, "coneAngle": 40, "simulationSpace": "Local",
    "maxParticles": 64}]})", "fx.json");
  // Echo goes back on before the checks, so an assertion that ends the test early cannot leave it
  // off.
  SetLogEcho(true);
  ASSERT_EQ(made, 1);
  // Whatever was logged during the load becomes a failure with its own text, so the result shows
  // what was complained about.
  for (const std::string& line : LogLines()) ADD_FAILURE() << line;
  auto* ps = world.Find("Confetti")->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->duration, 2);
  EXPECT_TRUE(ps->looping);
  EXPECT_EQ(ps->startSpeed, (Vec2{1, 2}));
  EXPECT_EQ(ps->startColor, (Color{1, 0, 0, 1}));
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_EQ(ps->bursts[1].count, 4);
  EXPECT_EQ(ps->shape, ParticleShape::Cone);
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::Local);
  EXPECT_EQ(ps->maxParticles, 64);
  EXPECT_TRUE(ps->isPlaying()) << "playOnAwake";
  world.Step(kDt);
  // Only the burst at time 0 is due, and 5 per second over 0.125 s is 0.625, not yet a whole
  // particle, so the count is exactly 30.
  EXPECT_EQ(ps->particleCount(), 30);
}

}  // namespace
