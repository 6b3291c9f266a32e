#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/core/Coroutine.h"

namespace eng {

// A timed routine: a coroutine that waits on game time.
//   Routine Spawning(int n) { for (...) { Spawn(); co_await WaitSeconds(0.75f); } }
// Start it with Component::StartRoutine; it runs at once up to its first wait.
class Routine {
 public:
  struct promise_type {
    float waitSeconds = 0;  // set by the last co_await
    bool waitFrames = false;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from a free list, so starting routines in steady play does not allocate.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_{};
};

// Waits at least `seconds` of game time, and always at least until the next frame.
struct WaitSeconds {
  float seconds;
  // A constructor (not an aggregate) so WaitSeconds(0.75f) also builds with clang 14.
  constexpr explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().waitFrames = false;
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct WaitNextFrame {
  constexpr WaitNextFrame() = default;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitSeconds = 0;
    h.promise().waitFrames = true;
  }
  void await_resume() const noexcept {}
};

// Names one started routine; Stop through the component that started it.
struct RoutineHandle {
  uint32_t id = 0;
  bool IsNone() const { return id == 0; }
};

}  // namespace eng
