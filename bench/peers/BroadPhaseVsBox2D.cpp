// Our broad phase against Box2D's dynamic tree on the same moving boxes: each step every box
// moves, and both sides find every overlapping pair and which pairs are new since the step
// before (what trigger-enter needs). The boxes are a crowd on a track: narrow in x, long in z.
#include "BroadPhaseVsBox2D.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PeerTiming.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace peers {
namespace {

struct Crowd {
  eng::World world;
  std::vector<eng::BoxCollider*> boxes;
  std::vector<float> speed;
  float length;

  explicit Crowd(int count) : length(60.0f * float(count) / 300.0f) {
    eng::Random r(11);
    for (int i = 0; i < count; ++i) {
      eng::GameObject* o = world.CreateObject("box");
      o->transform().SetPosition({r.Range(-3.0f, 3.0f), 0, r.Range(0.0f, length)});
      o->AddComponent<eng::Rigidbody>()->isKinematic = true;
      auto* c = o->AddComponent<eng::BoxCollider>();
      c->isTrigger = true;
      c->size = {0.6f, 1, 0.6f};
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

// The tree used the way a physics engine uses it: fattened proxies moved each step, a query
// per box, the pair list sorted and compared with the last one for new pairs.
class TreePairs {
 public:
  explicit TreePairs(Crowd& crowd) : crowd_(crowd) {
    for (eng::BoxCollider* c : crowd.boxes) {
      boxes_.push_back(ToB2(c->bounds()));
      // Node ids are shared with the tree's inner nodes, so each proxy carries its box's index.
      proxies_.push_back(tree_.CreateProxy(boxes_.back(), reinterpret_cast<void*>(boxes_.size() - 1)));
    }
    pairs_.reserve(4096);
    previous_.reserve(4096);
    fresh_.reserve(1024);
  }

  bool QueryCallback(int32_t proxy) {
    const size_t other = reinterpret_cast<size_t>(tree_.GetUserData(proxy));
    if (other <= current_) return true;  // each pair once
    if (b2TestOverlap(boxes_[other], boxes_[current_])) pairs_.push_back((uint64_t(current_) << 32) | other);
    return true;
  }

  void Step() {
    for (size_t i = 0; i < proxies_.size(); ++i) {
      const b2AABB box = ToB2(crowd_.boxes[i]->bounds());
      const b2Vec2 moved = box.GetCenter() - boxes_[i].GetCenter();
      boxes_[i] = box;
      tree_.MoveProxy(proxies_[i], box, moved);
    }
    pairs_.clear();
    for (size_t i = 0; i < proxies_.size(); ++i) {
      current_ = i;
      tree_.Query(this, boxes_[i]);
    }
    std::sort(pairs_.begin(), pairs_.end());
    fresh_.clear();
    std::set_difference(pairs_.begin(), pairs_.end(), previous_.begin(), previous_.end(), std::back_inserter(fresh_));
    previous_.swap(pairs_);
  }
  size_t pairCount() const { return previous_.size(); }

 private:
  Crowd& crowd_;
  b2DynamicTree tree_;
  std::vector<int32_t> proxies_;
  std::vector<b2AABB> boxes_;
  std::vector<uint64_t> pairs_, previous_, fresh_;
  size_t current_ = 0;  // the box whose query is running
};

}  // namespace

void CompareBroadPhase(int count) {
  Crowd ours(count), theirs(count);
  eng::PhysicsSystem& physics = ours.world.Get<eng::PhysicsSystem>();
  TreePairs tree(theirs);
  // Warm up both, and check they agree on the work before timing it.
  for (int i = 0; i < 60; ++i) {
    ours.Move();
    physics.RunStage(eng::Stage::Physics);
    theirs.Move();
    tree.Step();
  }
  if (physics.contactCount() != tree.pairCount())
    std::printf("broad phase: the two sides disagree: %zu pairs against %zu\n", physics.contactCount(),
                tree.pairCount());
  // Moving the boxes is the same code on both sides and is timed on both.
  const double usOurs = BestMicroseconds(200, [&] {
    ours.Move();
    physics.RunStage(eng::Stage::Physics);
  });
  const double usTheirs = BestMicroseconds(200, [&] {
    theirs.Move();
    tree.Step();
  });
  char what[96];
  std::snprintf(what, sizeof what, "broad phase, %d moving boxes, %zu overlapping pairs", count, tree.pairCount());
  PrintRatio(what, usOurs, usTheirs, "Box2D b2DynamicTree");
}

}  // namespace peers
