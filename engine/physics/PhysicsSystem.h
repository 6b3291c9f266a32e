#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Box3.h"
#include "engine/physics/PairSet.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

// Moves bodies and reports trigger enters, once per fixed step, after the components' own
// fixed steps. Broad phase: sort-and-sweep along the axis of widest spread, keeping the sweep
// order from one step to the next and each collider's bounds while it does not move.
class PhysicsSystem : public Service, public StageHook {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  void RunStage(Stage stage) override;

  // Room for one more existing collider or body (called when one is attached).
  void MakeRoomForCollider();
  void MakeRoomForBody();
  void ColliderGone() { --existingColliders_; }
  void BodyGone() { --existingBodies_; }
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  size_t colliderCount() const { return colliders_.size(); }
  // Pairs overlapping after the last step (for tests and tools).
  size_t contactCount() const { return pairs_.size(); }
  // Those pairs, as colliders (for tools and tests: it allocates).
  std::vector<std::pair<const Collider*, const Collider*>> Contacts() const;

 private:
  struct Entry {
    float minX, maxX;  // the interval on the sweep axis
    Vec3 lo, hi;       // the box's corners, worked out once a step rather than once a test
    Collider* collider;
    // Copied from the collider each step, so the sweep's pair tests read only the entries.
    const GameObject* owner = nullptr;
    uint32_t contactId = 0;
    bool trigger = false, body = false;
  };
  struct NewContact {
    uint64_t key;  // the pair's key, the order contacts are heard in
    Collider* a;
    Collider* b;
    uint32_t idA, idB;
  };
  void Step();
  // Leaving ones are blanked in place and dropped here, keeping the order of the rest.
  void CompactEntries();
  void CompactBodies();
  void PlaceEntry(size_t at, const Entry& e);  // the entry and the collider's note of where
  void ListUnbodied(Collider* c);
  void UnlistUnbodied(Collider* c);

  World& world_;
  std::vector<Collider*> colliders_;  // in no particular order
  std::vector<Collider*> unbodied_;   // the colliders with no body: a new body may be theirs
  std::vector<Rigidbody*> bodies_;    // in the order they came (nullptr: left this step)
  std::vector<Entry> entries_;  // every collider, in last step's sweep order (collider nullptr: left)
  size_t leftEntries_ = 0, leftBodies_ = 0;  // blanked ones not dropped yet
  size_t existingColliders_ = 0, existingBodies_ = 0;  // ever attached: at most this many live
  int sortAxis_ = -1;
  PairSet pairs_;  // overlapping pairs of this step and of the last
  std::vector<NewContact> contacts_;  // the ones that began this step, by pair key
  uint32_t nextContactId_ = 1;
};

}  // namespace eng
