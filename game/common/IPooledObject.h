#pragma once

namespace game {

// Implemented by objects that a pool hands out again and again: the pool calls OnObjectSpawn
// each time, so the object resets itself instead of being created anew.
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual void OnObjectSpawn() = 0;
};

}  // namespace game
