#pragma once
// What the soak watches while the bot plays: memory, the sizes of what a long session could
// pile up, pool hand-outs and the UI coins in flight.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string>
#include <unordered_map>

#include "engine/core/World.h"

namespace eng {
class RectTransform;
}

namespace soak {

// Bytes the program holds on the heap right now: unlike resident memory this does not move
// with the allocator's free lists, so growth here is memory the game keeps.
double HeapMegabytes();
double ResidentMegabytes();

// What a long session could pile up: pooled copies per tag, tween records, callback slots.
struct Sizes {
  std::map<std::string, size_t> pools;
  size_t tweenRecords = 0, components = 0, colliders = 0, invokes = 0, routines = 0;
  // What a level reached for the first time may rightly add to memory, once: its template in
  // the cache, and more smashers made with each level if it threw more than any before.
  size_t templatesCached = 0, smashersPerLevel = 0;

  static Sizes Of(eng::World& world);
  std::string Text() const;
};

// Pooled copies that are active right now.
size_t BusyPooledCopies(eng::World& world);

// Counts hand-outs: a pooled copy that was inactive last frame and is active now was handed
// out in between. A ring at least as long as a level's hand-outs never needs a new copy.
class HandOutCounter {
 public:
  void Observe(eng::World& world);
  int64_t TakeCount();

 private:
  std::unordered_map<uint64_t, bool> wasActive_;
  int64_t count_ = 0;
};

// Why the enemy pool grows. The pool makes a copy whenever the copy at the front of its ring
// is still active, so each growth is one of: every copy in use at once (the level needs more
// than the pool holds), the front one still chasing in the crowd after a whole turn of the
// ring (an enemy alive that long), the front one dying (its second of flattening), or the
// front one active with nobody holding it: a copy not returned, a leak.
class PoolGrowthWatch {
 public:
  void Observe(eng::World& world, int64_t level);
  size_t grownBy() const { return grownBy_; }
  size_t leaks() const { return orphanFront_; }
  std::string Text() const;

 private:
  size_t lastSize_ = 0;
  size_t grownBy_ = 0, growths_ = 0;
  size_t allInUse_ = 0, aliveFront_ = 0, dyingFront_ = 0, orphanFront_ = 0;
  size_t mostInUse_ = 0;
  int64_t firstLevel_ = -1, lastLevel_ = -1;
};

// The UI coin pool is made at start-up and never grows; a coin that never landed would hold
// its place for good: the watch flags any coin shown for much longer than one flight, and
// keeps the most coins in flight at once, the figure the pool is sized from.
class CoinWatch {
 public:
  void Observe(eng::World& world);
  bool stuck() const { return stuck_; }
  size_t mostInFlight() const { return mostInFlight_; }

 private:
  std::unordered_map<const eng::RectTransform*, double> shownSince_;
  size_t mostInFlight_ = 0;
  bool stuck_ = false;
};

}  // namespace soak
