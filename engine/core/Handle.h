#pragma once
#include <cstdint>

namespace eng {

// Generational id of a scene object: a destroyed object's id never resolves again.
struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  bool IsNone() const { return index == UINT32_MAX; }
};

}  // namespace eng
