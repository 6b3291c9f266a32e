/*
 * Checks that a Ref leads to its target while the object lives and answers null afterwards, for
 * objects, transforms and components alike. RunCases takes a table of fates through a fresh World
 * each and compares the ref with the outcome listed there. The last test lets the scene loader
 * fill the fields of RefHolder from paths, then destroys the level they point into. Destruction
 * takes effect in World::Step, so tests that expect a target to be gone call Destroy and then
 * Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

using namespace eng;
using enginetest::Recorder;

namespace {

// Holds one reference of each kind content can name, filled by the loader.
class RefHolder : public Component {
  ENG_REFLECT(RefHolder);

 public:
  Ref<GameObject> object;
  Ref<Transform> place;
  Ref<Recorder> recorder;
  std::vector<Ref<Transform>> places;
};

// The names given here are the keys the scene text uses; the loader reaches the members through
// them.
void RefHolder::Reflect(TypeBuilder<RefHolder>& t) {
  t.Field("object", &RefHolder::object)
      .Field("place", &RefHolder::place)
      .Field("recorder", &RefHolder::recorder)
      .Field("places", &RefHolder::places);
}
ENG_REGISTER_COMPONENT(RefHolder);

// What happens to the target, or to the ref itself, between making the ref and checking it.
enum class Then { Nothing, DestroyAsked, Destroyed, DestroyedSlotReused, ParentDestroyed, Moved };

struct Case {
  const char* name;
  Then then;
  bool live;  // whether the ref still leads to its target afterwards
};

constexpr Case kCases[] = {
    {"live", Then::Nothing, true},
    {"destroy asked, the frame not over yet", Then::DestroyAsked, true},
    {"destroyed", Then::Destroyed, false},
    {"destroyed, and its slot taken by a new object", Then::DestroyedSlotReused, false},
    {"destroyed with its parent", Then::ParentDestroyed, false},
    {"moved into another ref and through a list that grew", Then::Moved, true},
};

// Runs every case for a ref to one kind of target: the object, its transform or a component.
template <class T>
void RunCases(const char* kind, T* (*pick)(GameObject&)) {
  // Each case gets its own World, so slots freed in one case cannot affect which slot the next one
  // uses.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(kind) + ": " + c.name);
    World world;
    GameObject* parent = world.CreateObject("Parent");
    // Made as a child so that ParentDestroyed can remove it without naming it.
    GameObject* object = world.CreateObject("Target", &parent->transform());
    object->AddComponent<Recorder>();
    T* target = pick(*object);
    Ref<T> ref = target;
    // Copied now, because the object may be freed before the slot comparison below.
    const ObjectId was = object->id();
    // A ref to a transform or a component carries the id of the object that owns it.
    EXPECT_EQ(ref.id(), was);

    T* newcomer = nullptr;
    switch (c.then) {
      case Then::Nothing: break;
      // No Step follows, so the object still exists and the ref must still lead to it.
      case Then::DestroyAsked: world.Destroy(object); break;
      case Then::Destroyed:
        world.Destroy(object);
        world.Step(1.0f / 60);
        break;
      case Then::DestroyedSlotReused: {
        world.Destroy(object);
        world.Step(1.0f / 60);
        GameObject* next = world.CreateObject("Newcomer");
        next->AddComponent<Recorder>();
        // The new object has the old index, so a ref that compared the index alone would lead to
        // the newcomer. If the slot is not reused, the case proves nothing and stops here.
        ASSERT_EQ(next->id().index, was.index) << "the case needs the freed slot to be reused";
        newcomer = pick(*next);
        break;
      }
      case Then::ParentDestroyed:
        world.Destroy(parent);
        world.Step(1.0f / 60);
        break;
      case Then::Moved: {
        std::vector<Ref<T>> list;
        // Moves the ref into the list, lets the list reallocate as it grows, then copies it back
        // before the list goes out of scope.
        list.push_back(std::move(ref));
        for (int i = 0; i < 100; ++i) list.emplace_back();  // reallocates: the refs move
        ref = list.front();
        break;
      }
    }

    EXPECT_EQ(ref.get(), c.live ? target : nullptr);
    EXPECT_EQ(bool(ref), c.live);
    EXPECT_EQ(ref.IsGone(), !c.live);
    // Gone and none are different states: a ref whose target was destroyed was still set once, so
    // it never reports none.
    EXPECT_FALSE(ref.IsNone());
    EXPECT_EQ(ref == target, c.live);
    EXPECT_EQ(ref == nullptr, !c.live);
    // Set only in the case that reuses the slot.
    if (newcomer) {
      EXPECT_FALSE(ref == newcomer) << "a reused slot is not the old object";
    }
    if (c.live) {
      EXPECT_EQ(ref.operator->(), target);
      EXPECT_EQ(&*ref, target);
      // Two refs to one target are equal; destroyed, the ref follows.
      EXPECT_TRUE(ref == Ref<T>(target));
      // In the DestroyAsked case this is the second Destroy before a Step, which has to be
      // harmless.
      world.Destroy(object);
      world.Step(1.0f / 60);
      EXPECT_EQ(ref.get(), nullptr);
      EXPECT_TRUE(ref.IsGone());
    }
  }
}

}  // namespace

TEST(Ref, LeadsToItsTargetOnlyWhileTheObjectLives) {
  // The function passed in picks the target from an object, so the same cases run for all three
  // kinds.
  RunCases<GameObject>("object", [](GameObject& o) { return &o; });
  RunCases<Transform>("transform", [](GameObject& o) { return &o.transform(); });
  RunCases<Recorder>("component", [](GameObject& o) { return o.GetComponent<Recorder>(); });

  // Null: never set, or set back to null; neither is gone.
  World world;
  GameObject* o = world.CreateObject("O");
  Ref<GameObject> none;
  Ref<GameObject> cleared = o;
  cleared.Reset();
  for (const Ref<GameObject>* r : {&none, &cleared}) {
    EXPECT_EQ(r->get(), nullptr);
    EXPECT_FALSE(bool(*r));
    EXPECT_TRUE(r->IsNone());
    EXPECT_FALSE(r->IsGone());
    EXPECT_TRUE(r->id().IsNone());
  }
  EXPECT_TRUE(none == cleared);
}

TEST(Ref, TheLoaderFillsRefsFromPathsAsItFillsPointers) {
  ClearLog();
  SetLogEcho(false);
  World world;
  // Holder and NoRecorder stand before Level, so their paths name objects that come later in the
  // text; the loader can resolve them only once those objects exist.
  const int made = LoadSceneText(world, R"({"objects": [
    {"name": "Holder", "components": [{"type": "RefHolder", "object": "/Level/A", "place": "/Level/B",
      "recorder": "/Level/A", "places": ["/Level/B", "/Level"]}]},
    {"name": "NoRecorder", "components": [{"type": "RefHolder", "recorder": "/Level/B", "object": null}]},
    {"name": "Level", "children": [{"name": "A", "components": [{"type": "Recorder"}]}, {"name": "B"}]}
  ]})", "refs.json");
  SetLogEcho(true);
  // Counts the three top-level objects; A and B, as children of Level, are not included.
  ASSERT_EQ(made, 3);
  GameObject* a = world.Find("Level/A");
  GameObject* b = world.Find("Level/B");
  ASSERT_TRUE(a && b);
  auto* h = world.Find("Holder")->GetComponent<RefHolder>();
  // One path form serves all kinds: the field's type decides whether "/Level/A" gives the object,
  // its transform or its component.
  EXPECT_EQ(h->object.get(), a);
  EXPECT_EQ(h->place.get(), &b->transform());
  EXPECT_EQ(h->recorder.get(), a->GetComponent<Recorder>());
  ASSERT_EQ(h->places.size(), 2u);
  EXPECT_EQ(h->places[0].get(), &b->transform());
  EXPECT_EQ(h->places[1].get(), &world.Find("Level")->transform());

  // A path to an object without the component: one content error line, the ref stays none.
  std::vector<std::string> errors;
  for (const std::string& line : LogLines())
    if (line.rfind("content error:", 0) == 0) errors.push_back(line);
  // Only the missing Recorder on B is an error; the null given for object is a valid way to leave
  // a ref unset.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NoRecorder: RefHolder.recorder"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no such component"), std::string::npos) << errors[0];
  auto* n = world.Find("NoRecorder")->GetComponent<RefHolder>();
  EXPECT_TRUE(n->recorder.IsNone());
  EXPECT_TRUE(n->object.IsNone());

  // The level goes: every ref into it answers null, none reads a freed object.
  world.Destroy(world.Find("Level"));
  // Destroying Level takes its children A and B with it. Holder stands outside Level, so h stays
  // valid for the checks below.
  world.Step(1.0f / 60);
  EXPECT_TRUE(h->object.IsGone());
  EXPECT_TRUE(h->place.IsGone());
  EXPECT_TRUE(h->recorder.IsGone());
  EXPECT_EQ(h->places[0].get(), nullptr);
  EXPECT_EQ(h->places[1].get(), nullptr);
}
