#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CombatTestScene.h"
#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "game/common/IPooledObject.h"
#include "game/services/ObjectPooler.h"

using namespace game;
using combat_test::PrefabFromJson;

namespace {

// Records each announcement with where the object stood at that moment.
class PoolProbe : public eng::Component, public IPooledObject {
  ENG_REFLECT(PoolProbe);

 public:
  void OnCreated() override { number = ++made; }
  void OnObjectSpawn() override {
    ++spawns;
    placedWhenAnnounced = transform().position();
    activeWhenAnnounced = gameObject().activeSelf();
  }
  static inline int made = 0;  // copies made so far, for numbering them in order
  int number = 0;
  int spawns = 0;
  eng::Vec3 placedWhenAnnounced{};
  bool activeWhenAnnounced = false;
};
ENG_REGISTER_COMPONENT(PoolProbe);
void PoolProbe::Reflect(eng::TypeBuilder<PoolProbe>&) {}

struct PoolFixture : combat_test::SceneFixture {
  eng::Prefab probe = PrefabFromJson("Test/Probe", R"({"name": "Probe", "position": [7, 7, 7],
      "components": [{"type": "PoolProbe"}]})");
  eng::Prefab plain = PrefabFromJson("Test/Plain", R"({"name": "Plain"})");

  // The pooler's pools are set up when its object is created, so it is made inactive, filled,
  // then activated. Its copies are built in the frames after the first; `complete` builds
  // them all now.
  ObjectPooler* MakePooler(std::vector<ObjectPooler::Pool> pools, bool complete = true) {
    eng::GameObject* o = world->CreateObject("ObjectPooler");
    o->SetActive(false);
    auto* p = o->AddComponent<ObjectPooler>();
    p->pools = std::move(pools);
    o->SetActive(true);
    if (complete) p->BuildAllCopies();
    return p;
  }
  eng::RingQueue<eng::ObjectId>& Queue(ObjectPooler* p, const std::string& tag) { return p->poolDictionary.at(tag); }
  int CopiesInScene(const std::string& name) const {
    int n = 0;
    for (eng::Transform* t : world->roots()) n += t->gameObject().name() == name;
    return n;
  }
};

}  // namespace

TEST_F(PoolFixture, CreationMakesInactiveTopLevelCopiesAndPublishesInstance) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 3}, {"Other", plain, 1}});
  EXPECT_EQ(ObjectPooler::Instance, p);
  ASSERT_EQ(Queue(p, "Enemy").size(), 3u);
  for (eng::ObjectId id : Queue(p, "Enemy")) {
    eng::GameObject* o = world->Resolve(id);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->parentObject(), nullptr);
    EXPECT_EQ(o->transform().position(), (eng::Vec3{7, 7, 7})) << "keeps the template's placement";
  }
  EXPECT_EQ(Queue(p, "Other").size(), 1u);
}

TEST_F(PoolFixture, HandOutPlacesActivatesAndAnnouncesOnceAfterPlacing) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 2}});
  const eng::Quat rot = eng::Quat::Euler(0, 90, 0);
  eng::GameObject* o = p->SpawnFromPool("Enemy", {1, 2, 3}, rot);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(o->transform().position(), (eng::Vec3{1, 2, 3}));
  EXPECT_LT(eng::Angle(o->transform().rotation(), rot), 0.01f);
  auto* probeC = o->GetComponent<PoolProbe>();
  EXPECT_EQ(probeC->spawns, 1);
  EXPECT_EQ(probeC->placedWhenAnnounced, (eng::Vec3{1, 2, 3}));
  EXPECT_TRUE(probeC->activeWhenAnnounced);
  EXPECT_EQ(Queue(p, "Enemy").back(), o->id()) << "goes to the back of the queue";
  EXPECT_EQ(Queue(p, "Enemy").size(), 2u);

  eng::GameObject* plainCopy = MakePooler({{"Plain", plain, 1}})->SpawnFromPool("Plain", {4, 5, 6}, eng::Quat{});
  ASSERT_NE(plainCopy, nullptr) << "no announcement needed";
  EXPECT_TRUE(plainCopy->activeSelf());
  EXPECT_EQ(plainCopy->transform().position(), (eng::Vec3{4, 5, 6}));
}

TEST_F(PoolFixture, UnknownTagsAndOtherCaseFindNothingAndChangeNothing) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 2}});
  const int before = CopiesInScene("Probe");
  EXPECT_EQ(p->SpawnFromPool("enemy", {}, eng::Quat{}), nullptr);
  EXPECT_EQ(p->SpawnFromPool("Coin", {}, eng::Quat{}), nullptr);
  EXPECT_EQ(CopiesInScene("Probe"), before);
  EXPECT_EQ(Queue(p, "Enemy").size(), 2u);
  EXPECT_EQ(p->poolDictionary.size(), 1u);
}

TEST_F(PoolFixture, StrictFifoReusesTheFrontAndGrowsWhenTheFrontIsBusy) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 3}});
  eng::RingQueue<eng::ObjectId> initial = Queue(p, "Enemy");
  eng::GameObject* a = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  eng::GameObject* b = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  EXPECT_EQ(a->id(), initial[0]);
  EXPECT_EQ(b->id(), initial[1]);
  // Queue now: c (idle), a, b. c is handed out, a freed: the front (a) is reused, not b.
  eng::GameObject* c = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  EXPECT_EQ(c->id(), initial[2]);
  a->SetActive(false);
  b->SetActive(false);
  EXPECT_EQ(p->SpawnFromPool("Enemy", {}, eng::Quat{}), a) << "the front one, although b is also free";

  // Queue: b (free), c (busy), a (busy). b is reused; then the front is c, busy: a new copy
  // is made although nothing else is free, and c stays at the front.
  EXPECT_EQ(p->SpawnFromPool("Enemy", {}, eng::Quat{}), b);
  eng::GameObject* grown = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  EXPECT_NE(grown, a);
  EXPECT_NE(grown, b);
  EXPECT_NE(grown, c);
  EXPECT_EQ(Queue(p, "Enemy").size(), 4u);
  EXPECT_EQ(Queue(p, "Enemy").front(), c->id());
  EXPECT_EQ(grown->GetComponent<PoolProbe>()->spawns, 1);

  // A busy front blocks reuse even when a free copy waits behind it.
  b->SetActive(false);  // queue: c (busy), a (busy), b (free), grown (busy)
  eng::GameObject* grown2 = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  EXPECT_NE(grown2, b);
  EXPECT_EQ(Queue(p, "Enemy").size(), 5u);
  EXPECT_EQ(CopiesInScene("Probe"), 5);
}

TEST_F(PoolFixture, EmptyPoolGrowsOneCopyPerBusyRequest) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 0}});
  EXPECT_TRUE(Queue(p, "Enemy").empty());
  eng::GameObject* first = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Queue(p, "Enemy").size(), 1u);
  eng::GameObject* second = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  EXPECT_NE(second, first);
  EXPECT_EQ(Queue(p, "Enemy").size(), 2u);
  first->SetActive(false);
  EXPECT_EQ(p->SpawnFromPool("Enemy", {}, eng::Quat{}), first);
  EXPECT_EQ(Queue(p, "Enemy").size(), 2u);
}

TEST_F(PoolFixture, DestroyedFrontMakesEveryRequestGrow) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 2}});
  world->Destroy(world->Resolve(Queue(p, "Enemy").front()));
  world->Step(0.01f);
  eng::GameObject* o = p->SpawnFromPool("Enemy", {}, eng::Quat{});
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->id(), Queue(p, "Enemy")[1]) << "the idle copy behind the gone front is not used";
  EXPECT_EQ(Queue(p, "Enemy").size(), 3u);
}

TEST_F(PoolFixture, DuplicateTagStopsBuildingButKeepsEarlierPools) {
  ObjectPooler* p = MakePooler({{"A", plain, 1}, {"B", plain, 1}, {"A", probe, 1}, {"C", plain, 1}});
  EXPECT_EQ(p->poolDictionary.count("A"), 1u);
  EXPECT_EQ(p->poolDictionary.count("B"), 1u);
  EXPECT_EQ(p->poolDictionary.count("C"), 0u);
  EXPECT_NE(p->SpawnFromPool("B", {}, eng::Quat{}), nullptr);
  EXPECT_EQ(p->SpawnFromPool("C", {}, eng::Quat{}), nullptr);
  bool logged = false;
  for (const auto& l : eng::LogLines()) logged |= l.find("\"A\"") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(PoolFixture, PoolsAreReadFromContent) {
  // The scene file form: a pool list with the template by path would need a resources folder,
  // so only the record's own fields are checked through the loader here.
  eng::GameObject* o = combat_test::Load(*world, R"({"name": "Pooler", "components": [
      {"type": "ObjectPooler", "pools": [{"tag": "Enemy", "size": 0}]}]})");
  ASSERT_NE(o, nullptr);
  auto* p = o->GetComponent<ObjectPooler>();
  ASSERT_EQ(p->pools.size(), 1u);
  EXPECT_EQ(p->pools[0].tag, "Enemy");
  EXPECT_EQ(p->poolDictionary.count("Enemy"), 1u);
  EXPECT_EQ(p->SpawnFromPool("Enemy", {}, eng::Quat{}), nullptr) << "no template: nothing to copy";
}

TEST_F(PoolFixture, ASizePastTheCapIsOneErrorAndTheCap) {
  // 100,000,000 copies would exhaust the machine before the game starts; a negative size
  // makes none. Each is one error line naming the field, and the pool is still built.
  struct Case {
    const char* size;
    int32_t used;
    const char* line;
  };
  const Case cases[] = {
      {"100000000", 20000, "ObjectPooler.pools.size: expected a whole number from 0 to 20000, got 1e+08; 20000 is used"},
      {"-3", 0, "ObjectPooler.pools.size: expected a whole number from 0 to 20000, got -3; 0 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    eng::ClearLog();
    world = std::make_unique<eng::World>();
    eng::GameObject* o = combat_test::Load(*world, std::string(R"({"name": "Pooler", "components": [
        {"type": "ObjectPooler", "pools": [{"tag": "Enemy", "size": )") + c.size + "}]}]}");
    ASSERT_NE(o, nullptr);
    auto* p = o->GetComponent<ObjectPooler>();
    ASSERT_EQ(p->pools.size(), 1u);
    EXPECT_EQ(p->pools[0].size, c.used);
    EXPECT_EQ(p->pools[0].tag, "Enemy");
    int lines = 0;
    for (const std::string& l : eng::LogLines()) lines += l == std::string("content error: test.json: Pooler: ") + c.line;
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(PoolFixture, CopiesAreBuiltInTheFramesAfterTheFirst) {
  ObjectPooler* p = MakePooler({{"Enemy", probe, 40}, {"Other", plain, 2}}, false);
  EXPECT_TRUE(Queue(p, "Enemy").empty()) << "nothing is built with the scene";
  EXPECT_EQ(p->CopiesToBuild("Enemy"), 40);
  world->Step(0.01f);
  EXPECT_EQ(p->CopiesToBuild("Enemy"), 40) << "the first frame builds nothing";
  for (int frame = 0; frame < 200 && (p->CopiesToBuild("Enemy") > 0 || p->CopiesToBuild("Other") > 0); ++frame)
    world->Step(0.01f);
  EXPECT_EQ(p->CopiesToBuild("Enemy"), 0);
  EXPECT_EQ(p->CopiesToBuild("Other"), 0);
  EXPECT_EQ(Queue(p, "Enemy").size(), 40u);
  EXPECT_EQ(Queue(p, "Other").size(), 2u);
  EXPECT_EQ(CopiesInScene("Probe"), 40);
  for (eng::ObjectId id : Queue(p, "Enemy")) EXPECT_FALSE(world->Resolve(id)->activeSelf());
  EXPECT_EQ(p->CopiesToBuild("Unknown"), 0);
}

// Requests on a pool still being built get what the complete pool gives them: the same copy
// (by the order in which copies were made), the same queue length, the same number made.
TEST_F(PoolFixture, APoolStillBeingBuiltHandsOutWhatTheCompletePoolWould) {
  // R: a request; F<n>: copy number n is set free; B: one more copy built, as a frame's slice
  // would (nothing on a complete pool).
  struct Case {
    int size;
    const char* steps;
  };
  const Case cases[] = {
      {3, "R R R R F1 R R"},
      {3, "B R B R R R F2 R R"},
      {5, "B B B B B B R R F1 R"},
      {4, "R B F1 R R B R R F3 R F2 R B R"},
      {0, "R B R F1 R"},
  };
  auto play = [&](const Case& c, bool complete) {
    world = std::make_unique<eng::World>();
    world->MakeCurrent();
    PoolProbe::made = 0;
    ObjectPooler* p = MakePooler({{"Enemy", probe, c.size}}, complete);
    std::vector<eng::GameObject*> byNumber(64, nullptr);
    std::vector<std::string> trace;
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
      if (step == "B") {
        world->slicedWork().RunSlice(*world, 0);  // one piece
      } else if (step[0] == 'F') {
        byNumber[size_t(std::stoi(step.substr(1)))]->SetActive(false);
      } else {
        eng::GameObject* o = p->SpawnFromPool("Enemy", {}, eng::Quat{});
        const int n = o->GetComponent<PoolProbe>()->number;
        byNumber[size_t(n)] = o;
        trace.push_back("#" + std::to_string(n) + " of " +
                        std::to_string(Queue(p, "Enemy").size() + size_t(p->CopiesToBuild("Enemy"))) + ", " +
                        std::to_string(o->GetComponent<PoolProbe>()->spawns) + " spawns");
      }
    }
    return trace;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(play(c, false), play(c, true));
  }
}
