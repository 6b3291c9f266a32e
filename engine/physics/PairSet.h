#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// A set of pair keys by open addressing: the broad phase asks, for every pair that overlaps
// this step, whether it overlapped last step. One probe or two instead of a search of a sorted
// list. Clearing starts a new generation instead of wiping the table, and the table is kept,
// so a step neither allocates nor touches slots it does not use.
class PairSet {
 public:
  size_t size() const { return count_; }
  void Clear() {
    count_ = 0;
    if (++generation_ == 0) {  // wrapped: old marks could look current
      std::fill(slots_.begin(), slots_.end(), Slot{});
      generation_ = 1;
    }
  }
  // Room for `n` keys at most half full.
  void Reserve(size_t n) {
    size_t want = 16;
    while (want < n * 2) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }
  bool Contains(uint64_t key) const {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i].generation != generation_) return false;
      if (slots_[i].key == key) return true;
    }
  }
  void Insert(uint64_t key) {
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.generation != generation_) {
        s = {key, generation_};
        ++count_;
        return;
      }
      if (s.key == key) return;
    }
  }
  // Calls f(key) for every key, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.generation == generation_) f(s.key);
  }
  void Swap(PairSet& o) {
    slots_.swap(o.slots_);
    std::swap(count_, o.count_);
    std::swap(generation_, o.generation_);
  }

 private:
  static size_t Hash(uint64_t k) { return size_t((k * 0x9E3779B97F4A7C15ull) >> 20); }
  struct Slot {
    uint64_t key = 0;
    uint32_t generation = 0;  // a slot holds a key only while this is the set's generation
  };
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    const uint32_t was = generation_;
    count_ = 0;
    generation_ = 1;
    for (const Slot& s : old)
      if (s.generation == was) Insert(s.key);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace eng
