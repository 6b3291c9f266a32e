/*
 * Replaces the program's global allocation functions to count how often memory is asked for. Each
 * replaced allocation function passes through Count once and then takes its block from glibc's
 * __libc_ functions; frees go straight back there uncounted. The total is shared by all threads
 * and is not reset here, so a caller measures a piece of work by the difference between two
 * AllocationCount readings. While TrapAllocations is on, allocations also print their call stack
 * to stderr.
 */
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own allocator, under the names it exports for exactly this use.
extern "C" {
// The replacements below must call these names: calling malloc from inside malloc would recurse
// without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Counts calls, not bytes or live blocks. It is initialised at compile time, so allocations made
// by static constructors before main are counted too.
std::atomic<std::size_t> g_allocations{0};
std::atomic<bool> g_trap{false};
// One flag per thread, so a thread that is printing its stack does not silence the traces of the
// others.
thread_local bool t_inTrap = false;

void Count() {
  // Relaxed order is enough: no increment is lost, and no other data depends on the counter's
  // order.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // An allocation made while this thread prints is counted but not traced. Without the flag,
  // Count, backtrace and malloc could call each other endlessly.
  if (g_trap.load(std::memory_order_relaxed) && !t_inTrap) {
    t_inTrap = true;  // backtrace may allocate itself
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kLine[] = "allocation at:\n";
    // Raw write avoids stdio, which may allocate a buffer. The size leaves out the closing zero
    // byte (15 of 16 bytes), and the empty if uses up a result the compiler may warn about
    // ignoring.
    if (write(2, kLine, sizeof kLine - 1) < 0) {}
    // This variant writes to the descriptor directly, where backtrace_symbols would return a
    // malloc'ed array.
    backtrace_symbols_fd(frames, n, 2);
    t_inTrap = false;
  }
}

void* AlignedOrNull(std::size_t n, std::size_t alignment) {
  Count();
  // Raises small alignments to pointer size, so 4 becomes 8 on a 64-bit build. Zero bytes become
  // one, so null means failure and not an empty request.
  return __libc_memalign(alignment < sizeof(void*) ? sizeof(void*) : alignment, n ? n : 1);
}
void* AlignedOrThrow(std::size_t n, std::size_t alignment) {
  if (void* p = AlignedOrNull(n, alignment)) return p;
  throw std::bad_alloc();
}
// operator new goes to __libc_malloc directly, so it is counted once, here.
void* NewOrNull(std::size_t n) {
  Count();
  // operator new must give a non-null pointer even for zero bytes, hence at least 1.
  return __libc_malloc(n ? n : 1);
}
void* NewOrThrow(std::size_t n) {
  if (void* p = NewOrNull(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void TrapAllocations(bool on) { g_trap.store(on, std::memory_order_relaxed); }
}  // namespace bench

// Under AddressSanitizer its own allocator owns the C entry points; replacing them would hand
// its memory to glibc. Only operator new is counted there (sanitized builds are not timed).
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  Count();
  return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
  Count();
  // Counts as one allocation even when the block is resized in place.
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  Count();
  void* p = __libc_memalign(alignment, n);
  // Failure is the return value here, not errno, and the caller's pointer stays untouched.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

void* operator new(std::size_t n) { return NewOrThrow(n); }
void* operator new[](std::size_t n) { return NewOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return NewOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return NewOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AlignedOrThrow(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AlignedOrThrow(n, std::size_t(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedOrNull(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedOrNull(n, std::size_t(a));
}
// All delete forms can share one call because plain and aligned blocks come from the same glibc
// heap; the size and alignment are not needed.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
