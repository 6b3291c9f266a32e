#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// The overlapping pairs of the broad phase, step after step, by pair key. Each key carries the
// last step it was seen in, so the one probe that records a pair for this step also tells
// whether it overlapped last step (a new contact or not). Keys not seen for two steps are
// dropped when the table is tidied, into a second table kept for it, so a step allocates
// nothing once the table has grown to the most pairs seen.
class PairSet {
 public:
  // Pairs seen in the current step.
  size_t size() const { return count_; }
  // Starts a step: the step that ends becomes "last step".
  void NextStep() {
    count_ = 0;
    if (++step_ == 0) {  // wrapped: old stamps could look current
      for (Slot& s : slots_) s = Slot{};
      used_ = 0;
      step_ = 2;
    }
  }
  // Room for `n` pairs a step without growing.
  void Reserve(size_t n) {
    size_t want = 16;
    while (want < n * 4) want *= 2;
    if (want > slots_.size()) Rebuild(want);
  }
  // Records `key` for this step; true when it was seen last step too.
  bool Mark(uint64_t key) {
    if ((used_ + 1) * 2 > slots_.size()) Tidy();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.stamp == 0) {
        s = {key, step_};
        ++used_;
        ++count_;
        return false;
      }
      if (s.key == key) {
        const uint32_t was = s.stamp;
        if (was == step_) return false;  // already recorded this step
        s.stamp = step_;
        ++count_;
        return was == step_ - 1;
      }
    }
  }
  // Calls f(key) for every pair of the current step, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.stamp == step_) f(s.key);
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t stamp = 0;  // the last step the key was seen in; 0: an empty slot
  };
  // Every bit of the key reaches the low bits the table uses: a key is two collider ids, and a
  // collider's pairs share one of them.
  static size_t Hash(uint64_t k) {
    k ^= k >> 31;
    k *= 0xBF58476D1CE4E5B9ull;
    return size_t(k ^ (k >> 29));
  }
  // Drops the keys seen neither this step nor the last one; grows when the rest fill a quarter.
  void Tidy() {
    size_t live = 0;
    for (const Slot& s : slots_) live += s.stamp != 0 && s.stamp + 1 >= step_ ? 1 : 0;
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while ((live + 1) * 4 > capacity) capacity *= 2;
    Rebuild(capacity);
  }
  void Rebuild(size_t capacity) {
    spare_.assign(capacity, Slot{});  // keeps its room: no allocation unless it grows
    const size_t mask = capacity - 1;
    used_ = 0;
    for (const Slot& s : slots_) {
      if (s.stamp == 0 || s.stamp + 1 < step_) continue;
      size_t i = Hash(s.key) & mask;
      while (spare_[i].stamp != 0) i = (i + 1) & mask;
      spare_[i] = s;
      ++used_;
    }
    slots_.swap(spare_);
    if (spare_.capacity() < slots_.size()) spare_.reserve(slots_.size());
  }

  std::vector<Slot> slots_, spare_;
  size_t count_ = 0;  // keys stamped with this step
  size_t used_ = 0;   // slots holding a key, dropped ones included until the next tidy
  uint32_t step_ = 1;
};

}  // namespace eng
