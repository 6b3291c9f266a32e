#include "engine/core/Routine.h"

#include <new>
#include <vector>

namespace eng {
namespace {

// Coroutine frames of one size class come back to a free list, so a routine started in
// steady play reuses an earlier frame instead of allocating.
struct FramePool {
  std::vector<void*> free[8];  // 64-byte size classes up to 512 bytes
};
// Never destroyed: routines may end during static destruction.
FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}
int SizeClass(std::size_t size) { return size <= 512 ? int((size + 63) / 64) - 1 : -1; }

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
