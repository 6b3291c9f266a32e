#include "engine/core/RingQueue.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// The queue against std::deque on the same pushes and pops: wrapping round the buffer and
// growing while wrapped (the head not at slot 0) are where a ring buffer goes wrong.
TEST(RingQueue, KeepsFifoOrderThroughWrapsAndGrowth) {
  struct Step {
    int pushes, pops;
  };
  const Step steps[] = {{5, 3}, {6, 0}, {1, 8}, {20, 2}, {0, 19}, {9, 4}, {3, 8}};
  eng::RingQueue<int> ring;
  std::deque<int> model;
  int next = 0;
  for (const Step& s : steps) {
    for (int i = 0; i < s.pushes; ++i, ++next) {
      ring.push_back(next);
      model.push_back(next);
    }
    for (int i = 0; i < s.pops; ++i) {
      ASSERT_EQ(ring.front(), model.front());
      ring.pop_front();
      model.pop_front();
    }
    ASSERT_EQ(ring.size(), model.size());
    ASSERT_EQ(ring.empty(), model.empty());
    if (!model.empty()) EXPECT_EQ(ring.back(), model.back());
    size_t i = 0;
    for (int v : ring) EXPECT_EQ(v, model[i++]);
    for (size_t k = 0; k < model.size(); ++k) EXPECT_EQ(ring[k], model[k]);
  }
}

}  // namespace
