#pragma once
#include <atomic>
#include <cstddef>

// Counts heap allocations of the whole process (the benchmark replaces global operator new).
namespace bench {
std::size_t AllocationCount();
}  // namespace bench
