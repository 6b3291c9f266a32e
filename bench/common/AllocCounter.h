#pragma once
#include <atomic>
#include <cstddef>

// Counts heap allocations of the whole process. The benchmark replaces malloc, calloc,
// realloc, the aligned allocators and every form of global operator new, so an allocation is
// counted whichever door it comes through (the standard library, a C library, our code).
namespace bench {
std::size_t AllocationCount();
// While on, every allocation prints its call stack to stderr (to find where a frame allocates;
// link with -rdynamic for names).
void TrapAllocations(bool on);
}  // namespace bench
