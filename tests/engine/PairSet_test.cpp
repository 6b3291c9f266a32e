#include "engine/physics/PairSet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The set against std::set through growth, clears (a new generation each) and swaps: a stale
// key from an earlier generation must never be found, nor a key lost when the table grows.
TEST(PairSet, MatchesAPlainSetThroughGrowthClearsAndSwaps) {
  eng::PairSet a, b;
  std::set<uint64_t> ma, mb;
  uint64_t next = 1;
  for (int round = 0; round < 6; ++round) {
    const int inserts = 5 + round * 40;  // rounds that grow the table, and ones that do not
    for (int i = 0; i < inserts; ++i, ++next) {
      const uint64_t key = (next << 32) | (next * 7 + 1);
      a.Insert(key);
      a.Insert(key);  // twice: counted once
      ma.insert(key);
    }
    ASSERT_EQ(a.size(), ma.size());
    for (uint64_t k : ma) EXPECT_TRUE(a.Contains(k));
    for (uint64_t k : mb) EXPECT_EQ(a.Contains(k), ma.count(k) == 1);
    a.Swap(b);
    std::swap(ma, mb);
    a.Clear();
    ma.clear();
    EXPECT_EQ(a.size(), 0u);
    for (uint64_t k : mb) EXPECT_FALSE(a.Contains(k)) << "a cleared set keeps nothing";
    for (uint64_t k : mb) EXPECT_TRUE(b.Contains(k)) << "the swapped set keeps its keys";
  }
}

}  // namespace
