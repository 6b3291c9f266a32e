#include "engine/physics/PairSet.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace {

// Step after step against two plain sets (last step's and this one's): keys that come back after
// a gap of steps, steps with many more keys than before (the table grows) and many steps of
// turnover (it is tidied) must never make a key look as if it had been there last step.
TEST(PairSet, TellsWhetherEachKeyWasThereLastStepThroughGrowthAndTidying) {
  eng::PairSet set;
  std::set<uint64_t> last, now;
  eng::Random random(3);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    set.NextStep();
    last.swap(now);
    now.clear();
    // A few keys a step at first, then hundreds out of a universe small enough that they recur.
    const int keys = step < 100 ? 5 : step < 200 ? 300 : 60;
    const int universe = step < 300 ? 2000 : 100000;
    for (int i = 0; i < keys; ++i) {
      const uint64_t k = uint64_t(random.Range(0, universe));
      const uint64_t key = (k << 32) | (k * 7 + 1);
      const bool was = set.Mark(key);
      if (now.count(key)) {
        EXPECT_FALSE(was) << "a second mark in the same step";
        continue;
      }
      EXPECT_EQ(was, last.count(key) == 1);
      now.insert(key);
    }
    ASSERT_EQ(set.size(), now.size());
    std::set<uint64_t> seen;
    set.ForEach([&](uint64_t key) { seen.insert(key); });
    EXPECT_EQ(seen, now);
  }
}

}  // namespace
