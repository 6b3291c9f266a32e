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
#include "game/combat/PlayerShootingController.h"
#include "game/economy/MoneyManager.h"
#include "game/services/ObjectPooler.h"
#include "game/ui/UIManager.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

double HeapMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
  return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
  return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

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
      auto [it, fresh] = wasActive_.try_emplace((uint64_t(id.generation) << 32) | id.index, false);
      if (active && !it->second) ++count_;
      it->second = active;
    }
}

int64_t HandOutCounter::TakeCount() { return std::exchange(count_, 0); }

void CoinWatch::Observe(eng::World& world) {
  auto* ui = game::UIManager::Instance;
  if (!ui) return;
  const double now = world.time().time;
  size_t shown = 0;
  for (eng::RectTransform* coin : ui->CoinPool()) {
    const bool flying = coin->gameObject().activeSelf();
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
