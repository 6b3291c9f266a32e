#include "engine/core/Routine.h"

#include <new>
#include <vector>

namespace eng {
namespace {

// Coroutine frames of one size class come back to a free list, so a routine started in
// steady play reuses an earlier frame instead of allocating.
constexpr int kSizeClasses = 32;  // 64-byte size classes up to 2 KB
struct FramePool {
  FramePool() {
    // Room for many frames of each class at once, so handing one back never grows a list.
    for (auto& list : free) list.reserve(256);
    // The small classes hold nearly every routine (a wait loop is a few dozen bytes) and one
    // may run per live object, such as every thrown smasher's nudger: frames for a level's
    // worth are made now, so a level busier than any before does not allocate in play.
    for (int c = 0; c < kPremadeClasses; ++c) {
      free[c].reserve(kPremadeFrames * 2);
      for (int i = 0; i < kPremadeFrames; ++i) free[c].push_back(::operator new(std::size_t(c + 1) * 64));
    }
  }
  static constexpr int kPremadeClasses = 4;  // frames of up to 256 bytes
  static constexpr int kPremadeFrames = 384;
  std::vector<void*> free[kSizeClasses];
};
// Never destroyed: routines may end during static destruction.
FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}
int SizeClass(std::size_t size) { return size <= kSizeClasses * 64 ? int((size + 63) / 64) - 1 : -1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  int c = SizeClass(size);
  if (c >= 0) {
    auto& list = Pool().free[c];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    return ::operator new(std::size_t(c + 1) * 64);
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  int c = SizeClass(size);
  if (c >= 0) {
    Pool().free[c].push_back(p);
    return;
  }
  ::operator delete(p);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

}  // namespace eng
