#pragma once
// The live tweens of each key (the thing KillTweensOf names), each key's in creation order, so
// ending the tweens of one object looks at its own tweens only, not at every running one.
// Sized with the record pool: linking and unlinking allocate nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class TweenKeyIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Room for records 0..records-1.
  void Reserve(size_t records);
  // Puts record `r` in `key`'s list, in the place its creation number `seq` gives it.
  void Add(uint32_t r, const void* key, uint64_t seq);
  // Takes record `r` out of its key's list (nothing if it is in none).
  void Remove(uint32_t r);
  // Appends the records of `key`, oldest first.
  void Collect(const void* key, std::vector<uint32_t>& out) const;

 private:
  struct Link {
    const void* key = nullptr;  // null: in no list
    uint32_t prev = kNone, next = kNone;
    uint64_t seq = 0;
  };
  struct Slot {
    const void* key = nullptr;  // null: empty
    uint32_t head = kNone, tail = kNone;
  };
  size_t Home(const void* key) const;
  Slot* Find(const void* key);
  const Slot* Find(const void* key) const;
  void Erase(Slot* s);  // backward-shift deletion: no tombstones to build up

  std::vector<Link> links_;
  std::vector<Slot> slots_;  // open addressing, power of two, at most half full
};

}  // namespace eng
