// Our broad phase against Box2D's, each run the way its own engine runs it, on the same moving
// boxes: every step every box moves, and both sides know every overlapping pair and which
// pairs began this step (what trigger-enter needs).
//
// Box2D's side is its world's pipeline, not a tree query per box: b2BroadPhase with enlarged
// ("fat") boxes, where a proxy is re-queried only when it has left its enlarged box; new
// candidate pairs go to a contact list kept between steps (as b2ContactManager::AddPair, which
// looks for an existing contact in the body's contact edges); each step every kept contact is
// dropped when the enlarged boxes part and otherwise tested on the real boxes (as
// b2ContactManager::Collide), a contact that starts touching being a new pair.
//
// The boxes are a crowd on a track, narrow in x (6 units), long in z: the game's density is
// taken as 300 boxes of 0.6 x 0.6 over 60 units of track (0.83 boxes a square unit), and three
// times it packs the same boxes into 20 units. Before timing, both sides are checked
// against a plain all-pairs test: the same overlapping pairs, step after step.
#include "BroadPhaseVsBox2D.h"

#include <box2d/b2_broad_phase.h>
#include <box2d/b2_collision.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PeerTiming.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace peers {
namespace {

// Counts the trigger-enters our side reports (each new pair is heard by both of its boxes).
class EnterCounter : public eng::Component {
 public:
  static inline size_t enters = 0;
  void OnTriggerEnter(eng::Collider&) override { ++enters; }
};

struct Crowd {
  eng::World world;
  std::vector<eng::BoxCollider*> boxes;
  std::vector<float> speed;
  float length;

  Crowd(int count, float length) : length(length) {
    eng::Random r(11);
    for (int i = 0; i < count; ++i) {
      eng::GameObject* o = world.CreateObject("box");
      o->transform().SetPosition({r.Range(-3.0f, 3.0f), 0, r.Range(0.0f, length)});
      o->AddComponent<eng::Rigidbody>()->isKinematic = true;
      auto* c = o->AddComponent<eng::BoxCollider>();
      c->isTrigger = true;
      c->size = {0.6f, 1, 0.6f};
      o->AddComponent<EnterCounter>();
      boxes.push_back(c);
      speed.push_back(r.Range(-0.08f, 0.08f));
    }
    world.Step(1.0f / 60);  // created and enabled: the colliders are registered
  }

  // The same motion for both sides: up and down the track, bouncing at its ends.
  void Move() {
    for (size_t i = 0; i < boxes.size(); ++i) {
      eng::Transform& t = boxes[i]->transform();
      eng::Vec3 p = t.position();
      p.z += speed[i];
      if (p.z < 0 || p.z > length) speed[i] = -speed[i];
      t.SetPosition(p);
    }
  }
};

b2AABB ToB2(const eng::Box3& b) {
  b2AABB a;
  a.lowerBound = {b.center.x - b.extents.x, b.center.z - b.extents.z};
  a.upperBound = {b.center.x + b.extents.x, b.center.z + b.extents.z};
  return a;
}

// Box2D's world pipeline for sensors, without the bodies and the solver.
class Box2DPipeline {
 public:
  explicit Box2DPipeline(Crowd& crowd) : crowd_(crowd) {
    for (size_t i = 0; i < crowd.boxes.size(); ++i) {
      boxes_.push_back(ToB2(crowd.boxes[i]->bounds()));
      proxies_.push_back(broadPhase_.CreateProxy(boxes_.back(), reinterpret_cast<void*>(i)));
    }
    edges_.resize(crowd.boxes.size());
    contacts_.reserve(4096);
  }

  // Called by b2BroadPhase::UpdatePairs for each candidate pair of a moved proxy.
  void AddPair(void* userA, void* userB) {
    const int32_t a = int32_t(reinterpret_cast<intptr_t>(userA)), b = int32_t(reinterpret_cast<intptr_t>(userB));
    if (a == b) return;
    for (int32_t c : edges_[size_t(b)])  // an existing contact: b2ContactManager walks the edges too
      if (contacts_[size_t(c)].a == a || contacts_[size_t(c)].b == a) return;
    const int32_t id = int32_t(contacts_.size());
    contacts_.push_back({std::min(a, b), std::max(a, b), false});
    edges_[size_t(a)].push_back(id);
    edges_[size_t(b)].push_back(id);
  }

  void Step() {
    for (size_t i = 0; i < proxies_.size(); ++i) {
      const b2AABB box = ToB2(crowd_.boxes[i]->bounds());
      const b2Vec2 moved = box.GetCenter() - boxes_[i].GetCenter();
      boxes_[i] = box;
      broadPhase_.MoveProxy(proxies_[i], box, moved);  // re-queried only if it left its fat box
    }
    broadPhase_.UpdatePairs(this);
    // Collide: drop contacts whose fat boxes parted, test the rest on the real boxes.
    touching_ = 0;
    began_ = 0;
    for (size_t i = 0; i < contacts_.size();) {
      Contact& c = contacts_[i];
      if (!broadPhase_.TestOverlap(proxies_[size_t(c.a)], proxies_[size_t(c.b)])) {
        Destroy(i);
        continue;
      }
      const bool touching = b2TestOverlap(boxes_[size_t(c.a)], boxes_[size_t(c.b)]);
      if (touching && !c.touching) ++began_;
      c.touching = touching;
      touching_ += touching ? 1 : 0;
      ++i;
    }
  }

  size_t touching() const { return touching_; }
  size_t began() const { return began_; }
  const std::vector<b2AABB>& boxes() const { return boxes_; }

 private:
  struct Contact {
    int32_t a, b;
    bool touching;
  };
  // The last contact takes the freed place; the edges that named it are renamed.
  void Destroy(size_t i) {
    auto unlink = [&](int32_t proxy, int32_t id) {
      auto& e = edges_[size_t(proxy)];
      e.erase(std::find(e.begin(), e.end(), id));
    };
    unlink(contacts_[i].a, int32_t(i));
    unlink(contacts_[i].b, int32_t(i));
    const size_t last = contacts_.size() - 1;
    if (i != last) {
      contacts_[i] = contacts_[last];
      for (int32_t proxy : {contacts_[i].a, contacts_[i].b})
        for (int32_t& id : edges_[size_t(proxy)])
          if (id == int32_t(last)) id = int32_t(i);
    }
    contacts_.pop_back();
  }

  Crowd& crowd_;
  b2BroadPhase broadPhase_;
  std::vector<int32_t> proxies_;
  std::vector<b2AABB> boxes_;
  std::vector<Contact> contacts_;
  std::vector<std::vector<int32_t>> edges_;  // contact ids of each proxy
  size_t touching_ = 0, began_ = 0;
};

size_t AllPairs(const std::vector<b2AABB>& boxes) {
  size_t n = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) n += b2TestOverlap(boxes[i], boxes[j]) ? 1 : 0;
  return n;
}

}  // namespace

void CompareBroadPhase(int count, float trackLength, const char* density) {
  Crowd ours(count, trackLength), theirs(count, trackLength);
  eng::PhysicsSystem& physics = ours.world.Get<eng::PhysicsSystem>();
  Box2DPipeline box2d(theirs);
  // Warm up both, and check them against all pairs step by step before timing anything.
  size_t disagreements = 0, pairsSeen = 0;
  for (int i = 0; i < 120; ++i) {
    ours.Move();
    EnterCounter::enters = 0;
    physics.RunStage(eng::Stage::Physics);
    theirs.Move();
    box2d.Step();
    const size_t all = AllPairs(box2d.boxes());
    pairsSeen += all;
    if (physics.contactCount() != all || box2d.touching() != all || EnterCounter::enters != 2 * box2d.began())
      ++disagreements;
  }
  if (disagreements)
    std::printf("broad phase: the sides disagree with all pairs in %zu of 120 steps\n", disagreements);
  // Moving the boxes is the same code on both sides and is timed on both.
  const double usOurs = BestMicroseconds(200, [&] {
    ours.Move();
    physics.RunStage(eng::Stage::Physics);
  });
  const double usTheirs = BestMicroseconds(200, [&] {
    theirs.Move();
    box2d.Step();
  });
  char what[160];
  std::snprintf(what, sizeof what, "broad phase, %d boxes at %s (%.0f units of track), %.0f overlapping pairs a step%s",
                count, density, double(trackLength), double(pairsSeen) / 120.0, disagreements ? "" : ", same pairs");
  PrintRatio(what, usOurs, usTheirs, "Box2D b2BroadPhase pipeline", 0.8);
}

}  // namespace peers
