/*
 * Samples the running game from outside: memory readings, the sizes of its pools and engine
 * tables, and three watchers that look at pooled objects. The game side is reached through the
 * controllers' static Instance pointers, and a null one means its part is skipped rather than
 * reported as an error. The watchers learn by comparing the world with what they stored at the
 * previous Observe, so they depend on being called regularly, ideally once per frame. Their
 * counters build up between calls and are read afterwards through the accessors and Text.
 */
#include "SoakWatch.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/economy/MoneyManager.h"
#include "game/services/ObjectPooler.h"
#include "game/ui/UIManager.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

// AddressSanitizer replaces the malloc that mallinfo2 reports on, so a sanitized build has to ask
// the sanitizer's runtime instead.
double HeapMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
  return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
  return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
}

// The first two fields of statm are total and resident size, counted in pages, hence the page size
// factor: 25600 pages of 4096 bytes give 100. If the file cannot be read the result is 0.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The two fixed names share one map with the pooler's tags, so a pooler tag of the same name would
// be overwritten here. A missing controller leaves its entry out of the map instead of adding a
// zero.
Sizes Sizes::Of(eng::World& world) {
  Sizes s;
  if (auto* pooler = game::ObjectPooler::Instance)
    for (const auto& [tag, copies] : pooler->poolDictionary) s.pools[tag] = copies.size();
  if (auto* ui = game::UIManager::Instance) s.pools["UI coins"] = ui->CoinPool().size();
  if (auto* money = game::MoneyManager::Instance) s.pools["3D money"] = money->moneyPool().size();
  s.tweenRecords = world.Get<eng::TweenSystem>().poolSize();
  s.colliders = world.Get<eng::PhysicsSystem>().colliderCount();
  s.components = world.componentCount();
  s.invokes = world.pendingInvokes();
  s.routines = world.runningRoutines();
  s.templatesCached = eng::CachedPrefabCount();
  if (auto* shooter = game::PlayerShootingController::Instance) s.smashersPerLevel = size_t(shooter->SmashersToPrepare());
  return s;
}

// The map is ordered, so pools appear in tag order and lines from different moments can be
// compared.
std::string Sizes::Text() const {
  std::string t;
  for (const auto& [tag, n] : pools) t += "pool " + tag + " " + std::to_string(n) + ", ";
  t += "tween records " + std::to_string(tweenRecords) + ", components " + std::to_string(components) +
       ", colliders " + std::to_string(colliders) + ", delayed calls " + std::to_string(invokes) +
       ", routines " + std::to_string(routines) + ", templates cached " + std::to_string(templatesCached) +
       ", smashers per level " + std::to_string(smashersPerLevel);
  return t;
}

size_t BusyPooledCopies(eng::World& world) {
  size_t busy = 0;
  if (auto* pooler = game::ObjectPooler::Instance)
    for (const auto& [tag, copies] : pooler->poolDictionary)
      for (const eng::ObjectId id : copies)
        if (eng::GameObject* o = world.Resolve(id); o && o->activeSelf()) ++busy;
  return busy;
}

void HandOutCounter::Observe(eng::World& world) {
  auto* pooler = game::ObjectPooler::Instance;
  if (!pooler) return;
  for (const auto& [tag, copies] : pooler->poolDictionary)
    for (const eng::ObjectId id : copies) {
      eng::GameObject* o = world.Resolve(id);
      const bool active = o && o->activeSelf();
      // The key packs the generation above the index: generation 2, index 5 gives 8589934597. A
      // reused index with a new generation therefore starts its own entry. A copy first seen while
      // active counts as handed out, because its entry starts as false.
      auto [it, fresh] = wasActive_.try_emplace((uint64_t(id.generation) << 32) | id.index, false);
      if (active && !it->second) ++count_;
      it->second = active;
    }
}

// Only the count is cleared; wasActive_ stays, so a copy still active across the call is not
// counted a second time.
int64_t HandOutCounter::TakeCount() { return std::exchange(count_, 0); }

void PoolGrowthWatch::Observe(eng::World& world, int64_t level) {
  auto* pooler = game::ObjectPooler::Instance;
  if (!pooler) return;
  auto it = pooler->poolDictionary.find("Enemy");
  if (it == pooler->poolDictionary.end()) return;
  const eng::RingQueue<eng::ObjectId>& ring = it->second;
  size_t inUse = 0;
  for (const eng::ObjectId id : ring)
    if (eng::GameObject* o = world.Resolve(id); o && o->activeSelf()) ++inUse;
  mostInUse_ = std::max(mostInUse_, inUse);
  // The pool's copies are built a few a frame after the first one: count those still to
  // build, so only copies made past the pool's size read as growth.
  const size_t size = ring.size() + size_t(std::max(0, pooler->CopiesToBuild("Enemy")));
  // The first size seen is only a baseline, since lastSize_ is still 0. After that, going from 30
  // to 32 adds 2 to grownBy_ but 1 to growths_.
  if (lastSize_ != 0 && size > lastSize_) {
    grownBy_ += size - lastSize_;
    ++growths_;
    if (firstLevel_ < 0) firstLevel_ = level;
    lastLevel_ = level;
    eng::GameObject* front = ring.empty() ? nullptr : world.Resolve(ring.front());
    auto* enemy = front ? front->GetComponent<game::EnemyController>() : nullptr;
    bool listed = false;
    if (auto* spawner = game::EnemySpawnerController::Instance; spawner && enemy)
      for (game::EnemyController* e : spawner->GetEnemies()) listed = listed || e == enemy;
    // The first matching case wins, so a full pool is never blamed on its front copy. If the front
    // copy is already inactive when observed, no case matches, and the four counts can sum to less
    // than growths_.
    if (inUse >= size) ++allInUse_;
    else if (front && front->activeSelf() && listed) ++aliveFront_;
    else if (front && front->activeSelf() && enemy && enemy->IsDead()) ++dyingFront_;
    else if (front && front->activeSelf()) ++orphanFront_;
  }
  lastSize_ = size;
}

std::string PoolGrowthWatch::Text() const {
  // Returning early keeps the unset levels, still -1, out of the report.
  if (growths_ == 0)
    return "the enemy pool never grew (at most " + std::to_string(mostInUse_) + " copies in use at once)";
  return "the enemy pool grew " + std::to_string(growths_) + " times by " + std::to_string(grownBy_) +
         " copies, levels " + std::to_string(firstLevel_) + " to " + std::to_string(lastLevel_) + ": " +
         std::to_string(allInUse_) + " with every copy in use (the level needs more at once), " +
         std::to_string(aliveFront_) + " with the oldest copy still in the crowd, " + std::to_string(dyingFront_) +
         " with it dying, " + std::to_string(orphanFront_) + " with it active and held by nobody (not returned); " +
         "at most " + std::to_string(mostInUse_) + " in use at once";
}

void CoinWatch::Observe(eng::World& world) {
  auto* ui = game::UIManager::Instance;
  if (!ui) return;
  const double now = world.time().time;
  size_t shown = 0;
  for (eng::RectTransform* coin : ui->CoinPool()) {
    const bool flying = coin->gameObject().activeSelf();
    // A stored -1 means the coin is not in flight; otherwise the value is the time its current
    // flight was first seen.
    auto [it, fresh] = shownSince_.try_emplace(coin, -1.0);
    if (!flying) {
      it->second = -1;
      continue;
    }
    ++shown;
    if (it->second < 0) it->second = now;
    // A coin that lands and is sent again within one frame looks like two flights.
    if (now - it->second > 2.0 * ui->CoinMovementTime() + 1.0) stuck_ = true;
  }
  mostInFlight_ = std::max(mostInFlight_, shown);
}

}  // namespace soak
