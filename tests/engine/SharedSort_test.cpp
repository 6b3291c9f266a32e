#include "engine/core/SharedSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A list element the size of the engine's own (physics entries): a primary key with many
// ties, a unique id that breaks them, and a payload that must travel with its element.
struct Item {
  float key;
  uint32_t id;
  double payload[4];
};
static_assert(sizeof(Item) > 32);

struct ByKeyThenId {
  bool operator()(const Item& a, const Item& b) const { return a.key != b.key ? a.key < b.key : a.id < b.id; }
};

std::vector<Item> MakeItems(size_t count, int pattern) {
  std::vector<Item> items;
  uint32_t state = 12345u + uint32_t(count);
  for (size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    float key = 0;
    switch (pattern) {
      case 0: key = float(i); break;                 // already sorted
      case 1: key = float(count - i); break;         // reversed
      case 2: key = float(state >> 28); break;       // 16 keys: ties everywhere
      case 3: key = float(state >> 8) / 65536.0f; break;  // nearly all different
      default: key = 1.0f; break;                    // one key: the ids decide alone
    }
    // Ids out of order too, so a sort that kept the input order on ties would be caught.
    const uint32_t id = uint32_t((i * 7919u) % 100003u);
    items.push_back({key, id, {double(id), key * 2.0, -double(i), 0.5}});
  }
  return items;
}

// Against std::sort on the same total order: the one order both must give. Sizes on both
// sides of the switch from insertion sort to quicksort, and lists that partition unevenly.
TEST(SharedSort, GivesStdSortsOrderForEveryPatternAndSize) {
  const size_t sizes[] = {0, 1, 2, 3, 15, 16, 17, 18, 23, 24, 25, 26, 100, 257, 1000, 5000};
  for (size_t count : sizes) {
    for (int pattern = 0; pattern <= 4; ++pattern) {
      std::vector<Item> mine = MakeItems(count, pattern);
      std::vector<Item> expected = mine;
      std::sort(expected.begin(), expected.end(), ByKeyThenId{});
      eng::SharedSort(mine.data(), mine.data() + mine.size(), ByKeyThenId{});
      ASSERT_EQ(mine.size(), expected.size());
      for (size_t i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(mine[i].id, expected[i].id) << "count " << count << ", pattern " << pattern << ", at " << i;
        ASSERT_EQ(mine[i].key, expected[i].key);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(mine[i].payload[k], expected[i].payload[k]) << "payload moved apart";
      }
    }
  }
}

// An element whose size is not a whole number of words is moved byte by byte.
TEST(SharedSort, MovesElementsOfAnOddSize) {
  struct Odd {
    uint16_t key;
    unsigned char tag[9];
  };
  static_assert(sizeof(Odd) % 8 != 0);
  std::vector<Odd> items;
  for (uint16_t i = 0; i < 300; ++i) {
    Odd o{uint16_t((i * 7919u) % 1009u), {}};
    for (auto& t : o.tag) t = static_cast<unsigned char>(o.key);
    items.push_back(o);
  }
  eng::SharedSort(items.data(), items.data() + items.size(), [](const Odd& a, const Odd& b) { return a.key < b.key; });
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      ASSERT_LT(items[i - 1].key, items[i].key) << "at " << i;
    }
    for (auto t : items[i].tag) ASSERT_EQ(t, static_cast<unsigned char>(items[i].key)) << "tag moved apart at " << i;
  }
}

// A lambda as the comparison, on a small element type, as the engine's call sites use it.
TEST(SharedSort, TakesACapturelessLambda) {
  std::vector<uint64_t> keys = {9, 3, 7, 1, 8, 2, 6, 4, 5, 0};
  eng::SharedSort(keys.data(), keys.data() + keys.size(), [](uint64_t a, uint64_t b) { return a > b; });
  EXPECT_EQ(keys, (std::vector<uint64_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

}  // namespace
