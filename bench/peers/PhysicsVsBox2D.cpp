// Our physics step against Box2D v3's world step, each used the way its authors would have it
// do the game's job (CrowdOnTrack.h), on the same boxes moved the same way each step:
//
//  ours:  the game's components: the enemies are kinematic bodies with trigger boxes, the
//         runner a body with a solid box moved by its velocity, the smashers and the track's
//         pieces trigger boxes without a body; PhysicsSystem's step tells each side of a new
//         pair (trigger enter).
//  Box2D: the track's pieces are sensors on static bodies; an enemy is a kinematic body with a
//         solid box that sensors see and a sensor box of its own to see the others (a sensor
//         does not see sensors); smashers are kinematic sensors; the runner is a dynamic body
//         with a solid box. Filters keep the solid boxes from colliding (the game's enemies
//         never push the runner): every pair is a sensor overlap. Movers are driven with
//         b2Body_SetTargetTransform, the runner by its velocity, a thrown smasher (or anything
//         taken round the track) placed with b2Body_SetTransform; b2World_Step with Box2D's
//         default four substeps, one thread; then the sensor and contact begin and end events
//         are read, each begin heard as our trigger enter is.
//
// Before timing, both sides are checked against each other and against all pairs by brute
// force, step after step. A pair within 1e-4 of touching may differ (each engine rounds its
// own way; Box2D counts boxes closer than 10 float epsilons as touching): such pairs are
// counted apart. Then the two sides run by turns, `steps` steps each per round, the order
// swapped every round; only the engines' work is timed (the motion rule is the same code for
// both), and the ratio of each round's times gives the median.
#include "PhysicsVsBox2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "CrowdOnTrack.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace peers {
namespace {

constexpr float kBorderline = 1e-4f;

// Hears our trigger enters, as the game's components do.
class EnterCounter : public eng::Component {
 public:
  static inline size_t enters = 0;
  void OnTriggerEnter(eng::Collider&) override { ++enters; }
};

class OurSide {
 public:
  explicit OurSide(const CrowdOnTrack& crowd) {
    for (const Thing& t : crowd.things()) {
      eng::GameObject* o = world_.CreateObject("thing");
      o->transform().SetPosition({t.x, 0, t.z});
      if (t.kind == Kind::Enemy || t.kind == Kind::Runner) {
        auto* body = o->AddComponent<eng::Rigidbody>();
        body->isKinematic = t.kind == Kind::Enemy;
        if (t.kind == Kind::Runner) runner_ = body;
      }
      auto* box = o->AddComponent<eng::BoxCollider>();
      box->isTrigger = t.kind != Kind::Runner;
      box->center = {0, 0.5f, 0};
      box->size = {2 * t.halfX, 1, 2 * t.halfZ};
      o->AddComponent<EnterCounter>();
      objects_.push_back(o);
      index_[box] = uint32_t(objects_.size() - 1);
    }
    world_.Step(0);  // created, enabled, first run: the colliders take part from the next step
  }

  __attribute__((noinline)) void Step(const CrowdOnTrack& crowd) {
    const auto& things = crowd.things();
    for (size_t i = 0; i < things.size(); ++i) {
      const Thing& t = things[i];
      eng::Transform& tr = objects_[i]->transform();
      if (t.kind == Kind::Runner && t.jumped) {
        tr.SetPosition({t.x, 0, t.z});
        runner_->velocity = {};
      } else if (t.kind == Kind::Runner) {
        const eng::Vec3 at = tr.position();
        runner_->velocity = {(t.x - at.x) / CrowdOnTrack::kStep, 0, (t.z - at.z) / CrowdOnTrack::kStep};
      } else if (t.kind != Kind::Piece) {
        tr.SetPosition({t.x, 0, t.z});
      }
    }
    world_.Get<eng::PhysicsSystem>().RunStage(eng::Stage::Physics);
  }

  std::vector<uint64_t> Pairs() const {
    std::vector<uint64_t> out;
    for (auto [a, b] : const_cast<eng::World&>(world_).Get<eng::PhysicsSystem>().Contacts()) {
      uint32_t i = index_.at(a), j = index_.at(b);
      if (i > j) std::swap(i, j);
      out.push_back((uint64_t(i) << 32) | j);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  eng::World world_;
  std::vector<eng::GameObject*> objects_;
  std::unordered_map<const eng::Collider*, uint32_t> index_;
  eng::Rigidbody* runner_ = nullptr;
};

class Box2DSide {
 public:
  enum : uint64_t { kSensor = 1, kEnemySolid = 2, kRunnerSolid = 4 };

  explicit Box2DSide(const CrowdOnTrack& crowd) {
    b2WorldDef wd = b2DefaultWorldDef();
    wd.gravity = {0, 0};
    world_ = b2CreateWorld(&wd);
    for (size_t i = 0; i < crowd.things().size(); ++i) {
      const Thing& t = crowd.things()[i];
      b2BodyDef bd = b2DefaultBodyDef();
      bd.type = t.kind == Kind::Piece ? b2_staticBody : t.kind == Kind::Runner ? b2_dynamicBody : b2_kinematicBody;
      bd.position = {t.x, t.z};
      bd.motionLocks.angularZ = true;
      const b2BodyId body = b2CreateBody(world_, &bd);
      const b2Polygon box = b2MakeBox(t.halfX, t.halfZ);
      void* user = reinterpret_cast<void*>(uintptr_t(i));
      if (t.kind == Kind::Enemy || t.kind == Kind::Runner) {  // seen by sensors
        b2ShapeDef solid = b2DefaultShapeDef();
        solid.userData = user;
        solid.enableSensorEvents = true;
        solid.enableContactEvents = true;
        solid.filter.categoryBits = t.kind == Kind::Enemy ? kEnemySolid : kRunnerSolid;
        solid.filter.maskBits = kSensor;
        b2CreatePolygonShape(body, &solid, &box);
      }
      if (t.kind != Kind::Runner) {  // sees the solid ones
        b2ShapeDef sensor = b2DefaultShapeDef();
        sensor.userData = user;
        sensor.isSensor = true;
        sensor.enableSensorEvents = true;
        sensor.density = 0;
        sensor.filter.categoryBits = kSensor;
        sensor.filter.maskBits = kEnemySolid | kRunnerSolid;
        b2CreatePolygonShape(body, &sensor, &box);
      }
      bodies_.push_back(body);
    }
  }
  ~Box2DSide() { b2DestroyWorld(world_); }

  __attribute__((noinline)) void Step(const CrowdOnTrack& crowd) {
    const auto& things = crowd.things();
    for (size_t i = 0; i < things.size(); ++i) {
      const Thing& t = things[i];
      if (t.kind == Kind::Piece) continue;
      if (t.jumped) {  // a new place is set, not reached by a velocity
        b2Body_SetTransform(bodies_[i], {t.x, t.z}, b2Rot_identity);
        b2Body_SetLinearVelocity(bodies_[i], {0, 0});
      } else if (t.kind == Kind::Runner) {
        const b2Vec2 at = b2Body_GetPosition(bodies_[i]);
        b2Body_SetLinearVelocity(bodies_[i], {(t.x - at.x) / CrowdOnTrack::kStep, (t.z - at.y) / CrowdOnTrack::kStep});
      } else {
        b2Body_SetTargetTransform(bodies_[i], {{t.x, t.z}, b2Rot_identity}, CrowdOnTrack::kStep, true);
      }
    }
    b2World_Step(world_, CrowdOnTrack::kStep, 4);
    const b2SensorEvents sensed = b2World_GetSensorEvents(world_);
    for (int i = 0; i < sensed.beginCount; ++i) {
      ++begins;
      if (keepPairs) Count(sensed.beginEvents[i].sensorShapeId, sensed.beginEvents[i].visitorShapeId, +1);
    }
    for (int i = 0; i < sensed.endCount; ++i) {
      ++ends;
      if (keepPairs && b2Shape_IsValid(sensed.endEvents[i].visitorShapeId))
        Count(sensed.endEvents[i].sensorShapeId, sensed.endEvents[i].visitorShapeId, -1);
    }
    const b2ContactEvents touched = b2World_GetContactEvents(world_);
    contactEvents += size_t(touched.beginCount + touched.endCount);
  }

  std::vector<uint64_t> Pairs() const {
    std::vector<uint64_t> out;
    for (const auto& [key, n] : overlaps_)
      if (n > 0) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
  }

  bool keepPairs = true;  // while checking: the overlapping pairs from the events
  size_t begins = 0, ends = 0, contactEvents = 0;

 private:
  // A pair of enemies is seen from both sides; it overlaps while either sees it.
  void Count(b2ShapeId a, b2ShapeId b, int change) {
    uint32_t i = uint32_t(uintptr_t(b2Shape_GetUserData(a))), j = uint32_t(uintptr_t(b2Shape_GetUserData(b)));
    if (i > j) std::swap(i, j);
    int& n = overlaps_[(uint64_t(i) << 32) | j];
    n += change;
  }

  b2WorldId world_;
  std::vector<b2BodyId> bodies_;
  std::unordered_map<uint64_t, int> overlaps_;
};

// How far apart two things' boxes are (below zero: overlapping by that much).
float Gap(const CrowdOnTrack& crowd, uint64_t key) {
  const Thing& a = crowd.things()[size_t(key >> 32)];
  const Thing& b = crowd.things()[size_t(key & 0xffffffffu)];
  return std::max(std::fabs(a.x - b.x) - a.halfX - b.halfX, std::fabs(a.z - b.z) - a.halfZ - b.halfZ);
}

// Pairs in one list and not the other: borderline ones (near touching) and the rest.
void Differences(const CrowdOnTrack& crowd, const std::vector<uint64_t>& x, const std::vector<uint64_t>& y,
                 size_t& borderline, size_t& wrong, const char* side = "") {
  std::vector<uint64_t> diff;
  std::set_symmetric_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(diff));
  for (uint64_t key : diff) {
    const bool near = std::fabs(Gap(crowd, key)) < kBorderline;
    (near ? borderline : wrong) += 1;
    if (!near && wrong <= 5)  // the first few, to show what kind of pair it is
      std::printf("peer box2d-v3: %s %s a pair of kinds %d and %d %.3g apart\n", side,
                  std::binary_search(x.begin(), x.end(), key) ? "has" : "misses", int(crowd.things()[size_t(key >> 32)].kind),
                  int(crowd.things()[size_t(key & 0xffffffffu)].kind), double(Gap(crowd, key)));
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class Side>
double TimedSteps(Side& side, CrowdOnTrack& crowd, int steps) {
  double us = 0;
  for (int s = 0; s < steps; ++s) {
    crowd.Move();
    const auto start = std::chrono::steady_clock::now();
    side.Step(crowd);
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  return us;
}

}  // namespace

bool CompareWithBox2D(int crowd, const char* name, const PhysicsComparison& how) {
  CrowdOnTrack oursCrowd(crowd), theirsCrowd(crowd);
  OurSide ours(oursCrowd);
  Box2DSide theirs(theirsCrowd);
  size_t borderline = 0, wrong = 0, pairsSeen = 0, enters = 0, begins = 0;
  for (int i = 0; i < how.checkSteps; ++i) {
    oursCrowd.Move();
    theirsCrowd.Move();
    EnterCounter::enters = 0;
    const size_t beganBefore = theirs.begins;
    ours.Step(oursCrowd);
    theirs.Step(theirsCrowd);
    enters += EnterCounter::enters;
    begins += theirs.begins - beganBefore;
    const std::vector<uint64_t> all = oursCrowd.OverlappingPairs();
    pairsSeen += all.size();
    Differences(oursCrowd, ours.Pairs(), all, borderline, wrong, "ours");
    Differences(oursCrowd, theirs.Pairs(), all, borderline, wrong, "box2d");
  }
  theirs.keepPairs = false;
  const double pairs = double(pairsSeen) / std::max(1, how.checkSteps);
  std::printf("peer box2d-v3 %s: %d enemies, %.0f overlapping pairs a step; checked %d steps: %s (%zu pairs within %.0e "
              "of touching differ), our trigger enters %zu, Box2D sensor begin events %zu\n",
              name, crowd, pairs, how.checkSteps, wrong ? "THE SIDES DISAGREE" : "same pairs on both sides and by brute force",
              borderline, double(kBorderline), enters, begins);

  std::vector<double> ratios, usOurs, usTheirs;
  for (int r = 0; r < how.rounds; ++r) {
    double o, t;
    if (r % 2 == 0) {
      o = TimedSteps(ours, oursCrowd, how.steps);
      t = TimedSteps(theirs, theirsCrowd, how.steps);
    } else {
      t = TimedSteps(theirs, theirsCrowd, how.steps);
      o = TimedSteps(ours, oursCrowd, how.steps);
    }
    ratios.push_back(o / t);
    usOurs.push_back(o / how.steps);
    usTheirs.push_back(t / how.steps);
  }
  std::printf("peer box2d-v3 %s pairs=%.0f ours/theirs=%.2f (median of %d interleaved rounds of %d steps; a step: ours "
              "%.1f us, Box2D v3 %.1f us, medians; target <= 0.8)\n",
              name, pairs, Median(ratios), how.rounds, how.steps, Median(usOurs), Median(usTheirs));
  std::fflush(stdout);
  return wrong == 0;
}

}  // namespace peers
