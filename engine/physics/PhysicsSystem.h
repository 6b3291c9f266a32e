#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Box3.h"

namespace eng {

class Collider;
class Rigidbody;

// Moves bodies and reports trigger enters, once per fixed step, after the components' own
// fixed steps. Broad phase: sort-and-sweep along the axis of widest spread.
class PhysicsSystem : public Service, public StageHook {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  void RunStage(Stage stage) override;

  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  size_t colliderCount() const { return colliders_.size(); }
  // Pairs overlapping after the last step (for tests and tools).
  size_t contactCount() const { return pairs_.size(); }

 private:
  struct Entry {
    float minX, maxX;  // the interval on the sweep axis
    Box3 box;
    Collider* collider;
  };
  struct NewContact {
    Collider* a;
    Collider* b;
    uint32_t idA, idB;
  };
  void Step();

  World& world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Entry> entries_;
  std::vector<uint64_t> pairs_, nextPairs_;
  std::vector<NewContact> contacts_;
  uint32_t nextContactId_ = 1;
};

}  // namespace eng
