#pragma once
#include <cstddef>
#include <type_traits>

namespace eng {

// One compiled sort for every element type: the program carries a single copy instead of one
// std::sort per type (about 7 KB of code each in the browser build). It moves elements as
// bytes and calls the comparison through a pointer, so it suits plain structs and sorts that
// are short or rare; a long list sorted every frame keeps std::sort.
//
// The comparison must be a strict total order (no two different elements equal, e.g. ties
// broken by a unique id): then every correct sort gives the same order, this one included, and
// replacing std::sort with it changes nothing. It never allocates.
void SortBytes(void* first, size_t count, size_t size, bool (*less)(const void*, const void*));

// The largest element SharedSort takes (it keeps one element aside on the stack).
inline constexpr size_t kSharedSortMaxElement = 128;

template <class T, class Less>
void SharedSort(T* first, T* last, Less) {
  static_assert(std::is_trivially_copyable_v<T>, "SharedSort moves elements as bytes");
  static_assert(sizeof(T) <= kSharedSortMaxElement, "element too large for SharedSort");
  static_assert(std::is_empty_v<Less> && std::is_default_constructible_v<Less>,
                "the comparison may not capture anything");
  SortBytes(first, size_t(last - first), sizeof(T), [](const void* a, const void* b) {
    return Less{}(*static_cast<const T*>(a), *static_cast<const T*>(b));
  });
}

}  // namespace eng
