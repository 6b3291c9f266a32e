#include "engine/core/SharedSort.h"

#include <cstring>

namespace eng {
namespace {

// Up to this many elements an insertion sort is both smaller and quicker.
constexpr size_t kInsertionMax = 24;

struct Bytes {
  unsigned char* base;
  size_t size;
  bool (*less)(const void*, const void*);

  unsigned char* at(size_t i) const { return base + i * size; }
  bool before(size_t i, size_t j) const { return less(at(i), at(j)); }
  void swap(size_t i, size_t j, unsigned char* spare) const {
    std::memcpy(spare, at(i), size);
    std::memcpy(at(i), at(j), size);
    std::memcpy(at(j), spare, size);
  }

  void insertionSort(size_t count, unsigned char* spare) const {
    for (size_t i = 1; i < count; ++i) {
      if (!less(at(i), at(i - 1))) continue;
      std::memcpy(spare, at(i), size);
      size_t j = i;
      for (; j > 0 && less(spare, at(j - 1)); --j) std::memcpy(at(j), at(j - 1), size);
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

  // Heapsort: n log n at worst, no recursion and no extra memory.
  void heapSort(size_t count, unsigned char* spare) const {
    for (size_t i = count / 2; i-- > 0;) siftDown(i, count, spare);
    for (size_t end = count; end-- > 1;) {
      swap(0, end, spare);
      siftDown(0, end, spare);
    }
  }
};

}  // namespace

void SortBytes(void* first, size_t count, size_t size, bool (*less)(const void*, const void*)) {
  if (count < 2 || size == 0 || size > kSharedSortMaxElement) return;
  alignas(std::max_align_t) unsigned char spare[kSharedSortMaxElement];
  const Bytes list{static_cast<unsigned char*>(first), size, less};
  if (count <= kInsertionMax) list.insertionSort(count, spare);
  else list.heapSort(count, spare);
}

}  // namespace eng
