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
  for (const Pool& pool : pools) {
    if (poolDictionary.count(pool.tag)) {
      // Tags are keys: a second pool under one tag would make requests ambiguous. The pools
      // listed after it are not built either, so the mistake shows at once in play.
      eng::Logf(eng::LogLevel::Error, "error: ObjectPooler: two pools have the tag \"%s\"; it and the pools after it are not built",
                pool.tag.c_str());
      return;
    }
    eng::RingQueue<eng::ObjectId> queue;
    queue.reserve(size_t(std::max<int32_t>(pool.size, 0)));
    for (int32_t i = 0; i < pool.size; ++i) {
      eng::GameObject* copy = eng::Instantiate(pool.prefab, nullptr);
      if (!copy) break;  // an empty template: requests will fall back to making copies
      copy->SetActive(false);
      queue.push_back(copy->id());
    }
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

void ObjectPooler::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

eng::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, eng::Vec3 position, eng::Quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return nullptr;
  eng::RingQueue<eng::ObjectId>& queue = it->second;

  eng::GameObject* front = queue.empty() ? nullptr : world().Resolve(queue.front());
  eng::GameObject* chosen = nullptr;
  if (front && !front->activeSelf()) {
    queue.pop_front();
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
