#include "engine/core/SharedSort.h"

#include <cstdint>
#include <cstring>

namespace eng {
namespace {

// Up to this many elements an insertion sort is both smaller and quicker.
constexpr size_t kInsertionMax = 16;

struct Bytes {
  unsigned char* base;
  size_t size;
  bool (*less)(const void*, const void*);

  unsigned char* at(size_t i) const { return base + i * size; }
  bool before(size_t i, size_t j) const { return less(at(i), at(j)); }

  // Most elements are whole words: swap those a word at a time instead of through memcpy
  // calls of a size known only at run time (the contact list is sorted every step).
  void swap(size_t i, size_t j, unsigned char* spare) const {
    unsigned char* a = at(i);
    unsigned char* b = at(j);
    if (size % 8 == 0) {
      for (size_t k = 0; k < size; k += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        std::memcpy(a + k, &y, 8);
        std::memcpy(b + k, &x, 8);
      }
      return;
    }
    std::memcpy(spare, a, size);
    std::memcpy(a, b, size);
    std::memcpy(b, spare, size);
  }

  void insertionSort(size_t lo, size_t hi, unsigned char* spare) const {
    for (size_t i = lo + 1; i < hi; ++i) {
      if (!less(at(i), at(i - 1))) continue;
      std::memcpy(spare, at(i), size);
      size_t j = i;
      for (; j > lo && less(spare, at(j - 1)); --j) std::memcpy(at(j), at(j - 1), size);
      std::memcpy(at(j), spare, size);
    }
  }

  // Moves the element at `root` down the max-heap of the first `count` elements.
  void siftDown(size_t root, size_t count, unsigned char* spare) const {
    for (size_t child; (child = 2 * root + 1) < count; root = child) {
      if (child + 1 < count && before(child, child + 1)) ++child;
      if (!before(root, child)) return;
      swap(root, child, spare);
    }
  }

  // n log n at worst, no recursion: the way out when quicksort's pivots keep going wrong.
  void heapSort(size_t count, unsigned char* spare) const {
    for (size_t i = count / 2; i-- > 0;) siftDown(i, count, spare);
    for (size_t end = count; end-- > 1;) {
      swap(0, end, spare);
      siftDown(0, end, spare);
    }
  }

  // Quicksort on [lo, hi) with a median-of-three pivot (Hoare's partition), the smaller side
  // first so the stack stays shallow, heapsort past the depth limit, short ranges left for
  // insertion sort.
  void quickSort(size_t lo, size_t hi, int depth, unsigned char* spare, unsigned char* pivot) const {
    while (hi - lo > kInsertionMax) {
      if (depth-- == 0) {
        Bytes{at(lo), size, less}.heapSort(hi - lo, spare);
        return;
      }
      const size_t last = hi - 1;
      const size_t mid = lo + (last - lo) / 2;
      if (before(mid, lo)) swap(mid, lo, spare);
      if (before(last, mid)) {
        swap(last, mid, spare);
        if (before(mid, lo)) swap(mid, lo, spare);
      }
      std::memcpy(pivot, at(mid), size);
      size_t i = lo, j = last;
      for (;;) {
        while (less(at(i), pivot)) ++i;
        while (less(pivot, at(j))) --j;
        if (i >= j) break;
        swap(i, j, spare);
        ++i;
        --j;
      }
      // [lo, j] holds nothing after the pivot, [j + 1, hi) nothing before it.
      const size_t split = j + 1;
      if (split - lo < hi - split) {
        quickSort(lo, split, depth, spare, pivot);
        lo = split;
      } else {
        quickSort(split, hi, depth, spare, pivot);
        hi = split;
      }
    }
    insertionSort(lo, hi, spare);
  }
};

}  // namespace

void SortBytes(void* first, size_t count, size_t size, bool (*less)(const void*, const void*)) {
  if (count < 2 || size == 0 || size > kSharedSortMaxElement) return;
  alignas(std::max_align_t) unsigned char spare[kSharedSortMaxElement];
  alignas(std::max_align_t) unsigned char pivot[kSharedSortMaxElement];
  const Bytes list{static_cast<unsigned char*>(first), size, less};
  int depth = 0;
  for (size_t n = count; n > 1; n >>= 1) depth += 2;
  list.quickSort(0, count, depth, spare, pivot);
}

}  // namespace eng
