#include "game/services/ObjectPooler.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/IPooledObject.h"

namespace game {

ENG_REGISTER_COMPONENT(ObjectPooler);
ENG_REGISTER_RECORD(ObjectPooler::Pool);

namespace {
// Copies a pool makes up front. Each costs memory and start-up time, and a size far past what a
// level turns over (900 enemies ship) would exhaust the machine before the game starts.
constexpr int32_t kMostCopies = 20000;
int32_t WithinMostCopies(int32_t given, int32_t) { return std::clamp(given, 0, kMostCopies); }
}  // namespace

void ObjectPooler::Pool::Reflect(eng::TypeBuilder<Pool>& t) {
  t.Field("tag", &Pool::tag)
      .Field("prefab", &Pool::prefab)
      .Field("size", &Pool::size, WithinMostCopies, "a whole number from 0 to 20000");
}

void ObjectPooler::Reflect(eng::TypeBuilder<ObjectPooler>& t) { t.Field("pools", &ObjectPooler::pools); }

void ObjectPooler::OnCreated() {
  Instance = this;
  poolDictionary.clear();
  building_.clear();
  for (const Pool& pool : pools) {
    if (poolDictionary.count(pool.tag)) {
      // Tags are keys: a second pool under one tag would make requests ambiguous. The pools
      // listed after it are not built either, so the mistake shows at once in play.
      eng::Logf(eng::LogLevel::Error, "error: ObjectPooler: two pools have the tag \"%s\"; it and the pools after it are not built",
                pool.tag.c_str());
      break;
    }
    eng::RingQueue<eng::ObjectId> queue;
    queue.reserve(size_t(std::max<int32_t>(pool.size, 0)));
    poolDictionary.emplace(pool.tag, std::move(queue));
    building_.emplace(pool.tag, Building{&pool, std::max<int32_t>(pool.size, 0), 0});
  }
  // The copies are built after the first frame, a slice a frame: hundreds of them would hold
  // back the first picture. Until a pool is complete, a request that would get one of its
  // copies not built yet builds it then, so every request gets what the complete pool gives.
  world().slicedWork().Add(this, [this] { return BuildNextCopy(); });
}

bool ObjectPooler::BuildOneCopy(Building& b, eng::RingQueue<eng::ObjectId>& queue) {
  if (b.toBuild <= 0) return false;
  // Made as a copy of its own, its components created (and their first allocations made)
  // now, then switched off until it is handed out.
  eng::GameObject* copy = eng::Instantiate(b.pool->prefab, nullptr);
  if (copy) copy->SetActive(false);
  if (!copy) {
    b.toBuild = 0;  // an empty template: requests will fall back to making copies
    return false;
  }
  --b.toBuild;
  // Behind the other copies never handed out, ahead of those that were.
  queue.insert(b.neverUsed++, copy->id());
  return true;
}

int32_t ObjectPooler::CopiesToBuild(const std::string& tag) const {
  auto it = building_.find(tag);
  return it == building_.end() ? 0 : it->second.toBuild;
}

bool ObjectPooler::BuildNextCopy() {
  for (auto& [tag, b] : building_) {
    auto queue = poolDictionary.find(tag);
    if (queue != poolDictionary.end() && BuildOneCopy(b, queue->second)) return true;
  }
  return false;
}

void ObjectPooler::BuildAllCopies() {
  while (BuildNextCopy()) {
  }
}

void ObjectPooler::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

eng::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, eng::Vec3 position, eng::Quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return nullptr;
  eng::RingQueue<eng::ObjectId>& queue = it->second;

  auto building = building_.find(tag);
  Building* b = building == building_.end() ? nullptr : &building->second;
  // With every copy built, the front would be one never handed out: build it now.
  if (b && b->neverUsed == 0) BuildOneCopy(*b, queue);

  eng::GameObject* front = queue.empty() ? nullptr : world().Resolve(queue.front());
  eng::GameObject* chosen = nullptr;
  if (front && !front->activeSelf()) {
    queue.pop_front();
    if (b && b->neverUsed > 0) --b->neverUsed;
    chosen = front;
  } else {
    // Strict FIFO: a busy (or vanished) front is not skipped; the pool grows instead.
    chosen = AddAnotherToPool(tag);
    if (!chosen) return nullptr;
  }

  chosen->SetActive(true);
  chosen->transform().SetPosition(position);
  chosen->transform().SetRotation(rotation);
  for (const auto& c : chosen->components())
    if (auto* pooled = dynamic_cast<IPooledObject*>(c.get())) {
      pooled->OnObjectSpawn();
      break;
    }
  queue.push_back(chosen->id());
  return chosen;
}

eng::GameObject* ObjectPooler::AddAnotherToPool(const std::string& tag) {
  for (const Pool& pool : pools)
    if (pool.tag == tag) return eng::Instantiate(pool.prefab, nullptr);
  return nullptr;
}

}  // namespace game
