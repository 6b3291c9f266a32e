#include <gtest/gtest.h>

#include "TestComponents.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;
using enginetest::Recorder;

namespace {

struct Body {
  GameObject* object;
  BoxCollider* collider;
  Recorder* recorder;
};

Body MakeBox(World& w, const char* name, Vec3 pos, bool trigger, bool body, bool kinematic = true) {
  GameObject* o = w.CreateObject(name);
  o->transform().SetPosition(pos);
  if (body) o->AddComponent<Rigidbody>()->isKinematic = kinematic;
  auto* c = o->AddComponent<BoxCollider>();
  c->isTrigger = trigger;
  return {o, c, o->AddComponent<Recorder>()};
}

void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(0.02f);
}

}  // namespace

TEST(Physics, TriggerEnterOncePerOverlapStart) {
  World w;
  Body mover = MakeBox(w, "mover", {-5, 0, 0}, false, true);
  Body gate = MakeBox(w, "gate", {0, 0, 0}, true, false);
  Steps(w, 2);
  EXPECT_TRUE(gate.recorder->triggers.empty());
  mover.object->transform().SetPosition({0.5f, 0, 0});
  Steps(w, 5);
  ASSERT_EQ(gate.recorder->triggers.size(), 1u) << "kinematic body against a static trigger";
  EXPECT_EQ(gate.recorder->triggers[0], "mover");
  EXPECT_EQ(mover.recorder->triggers.size(), 1u) << "both sides hear of it";
  // Separate and meet again: reported again.
  mover.object->transform().SetPosition({5, 0, 0});
  Steps(w, 1);
  mover.object->transform().SetPosition({0, 0, 0});
  Steps(w, 1);
  EXPECT_EQ(gate.recorder->triggers.size(), 2u);
}

TEST(Physics, PairsThatDoNotCount) {
  World w;
  // Two triggers without any body, two bodies without a trigger, a disabled trigger,
  // an inactive one: none of them reports.
  Body a = MakeBox(w, "a", {0, 0, 0}, true, false);
  Body b = MakeBox(w, "b", {0.2f, 0, 0}, true, false);
  Body c = MakeBox(w, "c", {50, 0, 0}, false, true);
  Body d = MakeBox(w, "d", {50.2f, 0, 0}, false, true);
  Body e = MakeBox(w, "e", {100, 0, 0}, true, false);
  Body f = MakeBox(w, "f", {100.2f, 0, 0}, false, true);
  e.collider->SetEnabled(false);
  Body g = MakeBox(w, "g", {150, 0, 0}, true, false);
  Body h = MakeBox(w, "h", {150.2f, 0, 0}, false, true);
  g.object->SetActive(false);
  Steps(w, 3);
  for (Body* x : {&a, &b, &c, &d, &e, &f, &g, &h}) EXPECT_TRUE(x->recorder->triggers.empty()) << x->object->name();
  // Enabling the collider while overlapping starts a contact.
  e.collider->SetEnabled(true);
  Steps(w, 1);
  EXPECT_EQ(f.recorder->triggers.size(), 1u);
}

TEST(Physics, BodyOnAParentCountsAndVelocityMovesIt) {
  World w;
  GameObject* root = w.CreateObject("smasher");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->isKinematic = false;
  rb->velocity = {0, 0, 5};
  GameObject* child = w.CreateObject("body", &root->transform());
  child->AddComponent<BoxCollider>()->isTrigger = true;
  Body wall = MakeBox(w, "wall", {0, 0, 1.5f}, false, false);
  Steps(w, 1);  // first runs
  Steps(w, 10);
  EXPECT_NEAR(root->transform().position().z, 0.2f * 5 * 0.5f + 0.5f, 0.6f);
  EXPECT_EQ(wall.recorder->triggers.size(), 1u);
  EXPECT_EQ(wall.recorder->triggers[0], "body");
}

TEST(Physics, CollidersSwitchedOffByAnEarlierContactTakeNoFurtherPart) {
  struct Killer : Component {
    void OnTriggerEnter(Collider&) override { gameObject().GetComponent<BoxCollider>()->SetEnabled(false); }
  };
  World w;
  Body enemy = MakeBox(w, "enemy", {0, 0, 0}, true, true);
  enemy.object->AddComponent<Killer>();
  Body s1 = MakeBox(w, "s1", {0.1f, 0, 0}, true, false);
  Body s2 = MakeBox(w, "s2", {0.2f, 0, 0}, true, false);
  Steps(w, 3);
  EXPECT_EQ(s1.recorder->triggers.size() + s2.recorder->triggers.size(), 1u);
}

// The bounds take shortcuts (a box that is not turned, axes rotated without the products by 0
// and 1); they must give, to the bit, what rotating the three axes gives, or plays would change.
TEST(Physics, BoundsOfTurnedBoxesAreExactlyThoseOfTheRotatedAxes) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* o = world.CreateObject("box", &parent->transform());
  auto* box = o->AddComponent<BoxCollider>();
  box->center = {0.1f, 0.6f, -0.2f};
  box->size = {0.7f, 1.2f, 0.7f};
  Random random(5);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    // Turned about y only (an enemy facing the runner), about every axis, or not at all.
    const float y = random.Range(-180.0f, 180.0f);
    const Vec3 euler = i % 3 == 0 ? Vec3{0, y, 0} : i % 3 == 1 ? Vec3{random.Range(-90.0f, 90.0f), y, 30} : Vec3{};
    o->transform().SetLocalRotation(Quat::Euler(euler));
    o->transform().SetLocalPosition({random.Range(-3.0f, 3.0f), 0, random.Range(0.0f, 300.0f)});
    parent->transform().SetLocalScale({1, random.Range(0.5f, 2.0f), 1});
    Vec3 c, h;
    Quat r;
    o->transform().WorldPlacement(box->center, c, r, h);
    h = Scale(box->size * 0.5f, h);
    const Vec3 ax = r * Vec3{1, 0, 0}, ay = r * Vec3{0, 1, 0}, az = r * Vec3{0, 0, 1};
    const Vec3 e{std::fabs(ax.x * h.x) + std::fabs(ay.x * h.y) + std::fabs(az.x * h.z),
                 std::fabs(ax.y * h.x) + std::fabs(ay.y * h.y) + std::fabs(az.y * h.z),
                 std::fabs(ax.z * h.x) + std::fabs(ay.z * h.y) + std::fabs(az.z * h.z)};
    const Box3 b = box->bounds();
    EXPECT_EQ(b.center, c);
    EXPECT_EQ(b.extents.x, e.x);
    EXPECT_EQ(b.extents.y, e.y);
    EXPECT_EQ(b.extents.z, e.z);
  }
}

// A crowd from a pool: enemies switched off and on in any order between steps (some off and
// on again before the next one), moving, beside fixed triggers. After every step the pairs
// are those a brute-force test of every live pair finds, no more and no fewer.
TEST(Physics, ACrowdComingAndGoingKeepsEveryOverlapAndNoOther) {
  World w;
  std::vector<Body> boxes;
  for (int i = 0; i < 48; ++i)
    boxes.push_back(MakeBox(w, "enemy", {float(i % 4) * 0.5f, 0, float(i / 4) * 0.6f}, true, true));
  for (int i = 0; i < 6; ++i) boxes.push_back(MakeBox(w, "gate", {0.7f, 0, float(i) * 1.3f}, true, false));
  for (int i = 0; i < 6; ++i) boxes.push_back(MakeBox(w, "wall", {1.2f, 0, float(i) * 1.1f}, false, false));
  Random random(11);
  using Pair = std::pair<const Collider*, const Collider*>;
  auto ordered = [](const Collider* a, const Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; };
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    for (int k = 0; k < 6; ++k) {
      Body& e = boxes[size_t(random.Range(0, 48))];
      e.object->SetActive(!e.object->activeSelf());
      if (k == 0) {  // one goes away and comes back before the step
        Body& again = boxes[size_t(random.Range(0, 48))];
        again.object->SetActive(false);
        again.object->SetActive(true);
      }
      Body& mover = boxes[size_t(random.Range(0, 48))];
      mover.object->transform().SetPosition({random.Range(0.0f, 2.0f), 0, random.Range(0.0f, 7.0f)});
    }
    Steps(w, 1);
    std::vector<Pair> expected, found;
    size_t live = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Body& a = boxes[i];
      if (!a.object->activeInHierarchy()) continue;
      ++live;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Body& b = boxes[j];
        if (!b.object->activeInHierarchy()) continue;
        const bool body = i < 48 || j < 48, trigger = a.collider->isTrigger || b.collider->isTrigger;
        if (body && trigger && a.collider->bounds().Intersects(b.collider->bounds()))
          expected.push_back(ordered(a.collider, b.collider));
      }
    }
    for (const auto& [a, b] : w.Get<PhysicsSystem>().Contacts()) found.push_back(ordered(a, b));
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(w.Get<PhysicsSystem>().colliderCount(), live);
  }
}

// A collider belongs to the nearest body up its parents that exists when it, or a body, goes
// live: a body added later takes it, and one switched off lets it go until it is back.
TEST(Physics, ABodyTakesTheCollidersUnderItWhileItIsOn) {
  World w;
  Body gate = MakeBox(w, "gate", {0, 0, 0}, true, false);
  GameObject* root = w.CreateObject("runner");
  GameObject* child = w.CreateObject("feet", &root->transform());
  auto* feet = child->AddComponent<BoxCollider>();
  Steps(w, 2);
  EXPECT_EQ(feet->attachedRigidbody(), nullptr);
  EXPECT_TRUE(gate.recorder->triggers.empty()) << "no body on either side";

  auto* rb = root->AddComponent<Rigidbody>();
  Steps(w, 1);
  EXPECT_EQ(feet->attachedRigidbody(), rb);
  EXPECT_EQ(gate.recorder->triggers.size(), 1u);

  rb->SetEnabled(false);
  Steps(w, 1);
  EXPECT_EQ(feet->attachedRigidbody(), nullptr);
  EXPECT_EQ(w.Get<PhysicsSystem>().contactCount(), 0u);

  rb->SetEnabled(true);
  Steps(w, 1);
  EXPECT_EQ(feet->attachedRigidbody(), rb);
  EXPECT_EQ(gate.recorder->triggers.size(), 2u) << "the overlap starts again";
}
