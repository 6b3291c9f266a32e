#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/RingQueue.h"
#include "engine/math/Quat.h"

namespace eng {
class GameObject;
}

namespace game {

// Tagged pools of reusable scene objects. Objects are never handed back: a copy is free as
// soon as its owner sets it inactive, and it is reused when it is back at the front of its
// tag's queue. When the front copy is still busy the pool grows by one copy.
class ObjectPooler : public eng::Component {
  ENG_REFLECT(ObjectPooler);

 public:
  // One kind of pooled object, filled in the scene file.
  struct Pool {
    ENG_REFLECT(Pool);

   public:
    std::string tag;
    eng::Prefab prefab;
    int32_t size = 0;
  };

  static inline ObjectPooler* Instance = nullptr;

  std::vector<Pool> pools;
  // Per tag, every copy ever made for it, front first. Ids rather than pointers, so a copy
  // destroyed behind the pool's back is seen as gone instead of dangling.
  std::map<std::string, eng::RingQueue<eng::ObjectId>, std::less<>> poolDictionary;

  // Hands out a placed, active object of the tag's pool; null for a tag no pool has.
  eng::GameObject* SpawnFromPool(const std::string& tag, eng::Vec3 position, eng::Quat rotation);

  void OnCreated() override;
  void OnDestroyed() override;

  // Copies of a pool's size not built yet: they are built after the first frame, a few a
  // frame, and a request that would reach one builds it at once (0 for an unknown tag).
  int32_t CopiesToBuild(const std::string& tag) const;
  // Builds every copy still to build now (tools and tests that need the whole pool).
  void BuildAllCopies();

 private:
  // How far the building of one pool's start copies has got.
  struct Building {
    const Pool* pool = nullptr;
    int32_t toBuild = 0;    // start copies not made yet
    size_t neverUsed = 0;   // copies at the queue's front not handed out yet
  };
  eng::GameObject* AddAnotherToPool(const std::string& tag);
  // One more start copy of the first pool still missing some; false when all are built.
  bool BuildNextCopy();
  // Makes one start copy of the pool, idle, in its place in the queue; false when none is left.
  bool BuildOneCopy(Building& b, eng::RingQueue<eng::ObjectId>& queue);
  std::map<std::string, Building, std::less<>> building_;
};

}  // namespace game
