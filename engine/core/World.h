#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SlicedWork.h"
#include "engine/core/Time.h"

namespace eng {

struct MethodInfo;

// Points in a frame where engine modules run, in this order (see docs/architecture.md):
// Input (UI event routing), FixedStep and Physics (per fixed step), then frame callbacks,
// delayed calls and routines, Tweens, Animation, late frame, Camera, Effects, destroys.
enum class Stage : uint8_t { Input, Physics, Tweens, Animation, Camera, Effects, Count };

// An engine module that runs at one or more stages. Registered by the module itself.
class StageHook {
 public:
  virtual ~StageHook() = default;
  virtual void RunStage(Stage stage) = 0;
  // Input stage only: one pointer event to route.
  virtual void RoutePointer(const PointerEvent&) {}
};

// Per-world engine module state (tweens, physics, UI events, ...), made on first use.
class Service {
 public:
  virtual ~Service() = default;
};

// The scene and its clock: objects, lifecycle, frame order, delayed calls, routines.
class World {
 public:
  // `runtime` holds what outlives the world (caches, log, services); it is made current with
  // the world and must outlive it.
  explicit World(Runtime& runtime = Runtime::Current());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code talks to (the last one made, or the one made current).
  static World* Current();
  void MakeCurrent();
  Runtime& runtime() const { return *runtime_; }

  // Objects made outside a load get their created/enabled callbacks at once.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroyed at the end of the frame, with its children.
  void Destroy(GameObject* object);
  GameObject* Resolve(ObjectId id) const {  // inline: handles are checked all over each frame
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return (s.generation == id.generation && s.object) ? s.object.get() : nullptr;
  }
  bool IsAlive(const GameObject* object, ObjectId id) const { return object && Resolve(id) == object; }
  // Whether the object that had this id still exists: a slot's generation moves on when its
  // object is destroyed, so a matching one means the very same object (Ref's check).
  bool IsLive(ObjectId id) const { return id.index < slots_.size() && slots_[id.index].generation == id.generation; }
  // Goes up by one with every object destroyed: a cache of objects that saw the same count
  // knows none of them is gone.
  uint64_t destroyEpoch() const { return destroyEpoch_; }
  const std::vector<Transform*>& roots() const { return roots_; }
  // Finds a top-level object by path: "Canvas/HUD/LevelText".
  GameObject* Find(std::string_view path) const;

  // A load batch: objects made inside get their callbacks only when the batch ends, so every
  // created callback of a load sees the whole tree, and first runs come after all of them.
  void BeginBatch();
  void EndBatch();

  // One frame of `dt` real seconds.
  void Step(float dt);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  // Work left for the frames after the first (see SlicedWork): one slice ends each frame.
  SlicedWork& slicedWork() { return slicedWork_; }

  template <class T>
  T& Get() {
    for (auto& [type, svc] : services_)
      if (type == typeid(T)) return static_cast<T&>(*svc);
    auto svc = std::make_unique<T>(*this);
    T& ref = *svc;
    services_.emplace_back(typeid(T), std::move(svc));
    return ref;
  }
  void AddHook(Stage stage, StageHook* hook);
  void RemoveHook(StageHook* hook);

  // Delayed calls by method name and routines; components forward here.
  void Invoke(Component* c, std::string_view method, float delay);
  void CancelInvoke(Component* c, std::string_view method);  // empty name: all of c's
  bool IsInvoking(const Component* c, std::string_view method) const;
  RoutineHandle StartRoutine(Component* c, Routine routine);
  void StopRoutine(RoutineHandle& h);
  void StopAllRoutines(const Component* c);
  size_t pendingInvokes() const { return pendingInvokeCount_; }
  size_t runningRoutines() const { return routines_.size(); }

  // Runs first runs that are due (also called by the loader's callers in tests).
  void FlushFirstRuns();

  // Components currently registered for callbacks (alive), for tools and tests.
  size_t componentCount() const { return components_.size() - freeComponentSlots_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 0;
  };
  // A delayed call in a slot of invokes_. A component's calls link to each other through their
  // slots, so cancelling looks only at its own calls, never at the whole list.
  struct PendingInvoke {
    GameObject* object;
    ObjectId id;
    Component* component;  // null: a free slot
    const MethodInfo* method;
    double due;
    uint64_t seq;
    uint32_t next = UINT32_MAX;  // the component's next (older) call's slot
  };
  struct RunningRoutine {
    uint32_t id;
    GameObject* object;
    ObjectId objectId;
    const Component* component;
    Routine::Handle handle;
    double due;
    uint64_t minFrame;
  };

  void OnComponentAttached(Component* c);
  void RecomputeActive(GameObject* o, bool parentActive);
  void SetLive(Component* c, bool live);
  // Keeps a component's bits in the running lists in step with live_ && started_ and the
  // step callbacks its class overrides.
  void UpdateRunning(const Component* c);
  // Calls (c->*callback)() on every running component in slot order, as a walk over all slots
  // checking each would, but without touching the idle ones.
  void RunCallbacks(void (Component::*callback)(), const std::vector<uint64_t>& running);
  void RunFixedStep();
  void RunInvokes();
  // Unlinks and frees the slot of a pending call of `c`; `prev` is the slot linking to it.
  void FreeInvoke(Component* c, uint32_t slot, uint32_t prev);
  void RunRoutines();
  void ResumeRoutine(size_t index);
  void RunDestroys();
  void DestroyNow(GameObject* o);
  void RunHooks(Stage s);
  void DetachFromParent(GameObject* o);

  Runtime* runtime_;
  Time time_;
  Random random_;
  Input input_;
  SlicedWork slicedWork_;
  double fixedAccumulator_ = 0;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;  // in attach order; null where freed
  std::vector<uint32_t> freeComponentSlots_;
  // One bit per component slot, set while that component is live and has had its first run:
  // idle objects (a pool's spare copies) then cost nothing per frame.
  // One list per step callback (fixed step, frame, late frame), of the components whose class
  // overrides it: the empty base callbacks are never called.
  std::vector<uint64_t> runningFixed_, runningFrame_, runningLate_;
  std::vector<Component*> firstRunQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<ObjectId> destroyingIds_;
  uint64_t destroyEpoch_ = 0;  // RunDestroys' snapshot of the queue
  std::vector<Component*> scratch_;
  std::vector<Transform*> activeWalk_;  // RecomputeActive's snapshots of children
  int batchDepth_ = 0;
  std::vector<GameObject*> batchObjects_;

  std::vector<PendingInvoke> invokes_;  // slots, free ones among them
  std::vector<uint32_t> freeInvokes_;
  size_t pendingInvokeCount_ = 0;
  std::vector<PendingInvoke> dueInvokes_;
  uint64_t invokeSeq_ = 0;
  std::vector<RunningRoutine> routines_;
  uint32_t nextRoutineId_ = 1;

  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  std::vector<StageHook*> hooks_[int(Stage::Count)];
  std::vector<PointerEvent> frameEvents_;
};

}  // namespace eng
