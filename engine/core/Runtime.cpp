#include "engine/core/Runtime.h"

#include <atomic>

namespace eng {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime& Runtime::Current() {
  if (g_current) return *g_current;
  static Runtime processRuntime;
  return processRuntime;
}

void Runtime::MakeCurrent() {
  if (g_current == this) return;
  previous_ = g_current;
  g_current = this;
}

Runtime::~Runtime() {
  // A part may reach others as it goes (the save store logs its last lines): those made after
  // it are gone already, and one it makes anew goes next.
  while (!made_.empty()) {
    const size_t index = made_.back();
    made_.pop_back();
    std::unique_ptr<RuntimePart> part = std::move(parts_[index]);
    part.reset();
  }
  if (g_current == this) g_current = previous_;
}

size_t Runtime::NextPartIndex() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

RuntimePart& Runtime::Add(size_t index, std::unique_ptr<RuntimePart> part) {
  if (parts_.size() <= index) parts_.resize(index + 1);
  parts_[index] = std::move(part);
  made_.push_back(index);
  return *parts_[index];
}

}  // namespace eng
