#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SharedSort.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
namespace {
World* g_current = nullptr;
}

World::World(Runtime& runtime) : runtime_(&runtime) {
  g_current = this;
  runtime.MakeCurrent();
  invokes_.reserve(256);
  freeInvokes_.reserve(256);
  dueInvokes_.reserve(256);
  routines_.reserve(256);
  components_.reserve(1024);
  firstRunQueue_.reserve(256);
  activeWalk_.reserve(1024);
}

World::~World() {
  // Tear down in a defined order: every object gets its destroyed callbacks, then the modules.
  for (Transform* r : std::vector<Transform*>(roots_)) Destroy(&r->gameObject());
  RunDestroys();
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  while (!services_.empty()) services_.pop_back();
  if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() {
  g_current = this;
  runtime_->MakeCurrent();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.push_back({});
    // Made with the object (a load), the room to free it later: a level torn down at the end
    // of a frame then allocates nothing in that frame.
    if (freeSlots_.capacity() < slots_.capacity()) freeSlots_.reserve(slots_.capacity());
  }
  Slot& slot = slots_[index];
  slot.object = std::make_unique<GameObject>(this, ObjectId{index, slot.generation}, std::move(name));
  GameObject* o = slot.object.get();
  o->inBatch_ = batchDepth_ > 0;
  if (o->inBatch_) batchObjects_.push_back(o);
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->activeInHierarchy_ = parent->owner_->activeInHierarchy_;
  } else {
    roots_.push_back(&o->transform_);
    o->activeInHierarchy_ = true;
  }
  return o;
}

GameObject* World::Find(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* r : roots_) {
    if (r->owner_->destroyPending_ || r->owner_->name() != head) continue;
    if (slash == std::string_view::npos) return r->owner_;
    if (Transform* t = r->Find(path.substr(slash + 1))) return t->owner_;
  }
  return nullptr;
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<GameObject*> made;
  made.swap(batchObjects_);
  for (GameObject* o : made) o->inBatch_ = false;
  // Created and enabled callbacks in tree order, only now that the whole load exists.
  for (GameObject* o : made) {
    if (!Resolve(o->id_)) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      SetLive(c, c->enabled_ && o->activeInHierarchy_ && !o->destroyPending_);
    }
  }
}

void World::OnComponentAttached(Component* c) {
  c->OnAttached();
  if (!freeComponentSlots_.empty()) {
    c->slot_ = freeComponentSlots_.back();
    freeComponentSlots_.pop_back();
    components_[c->slot_] = c;
  } else {
    c->slot_ = uint32_t(components_.size());
    components_.push_back(c);
    if (freeComponentSlots_.capacity() < components_.capacity()) freeComponentSlots_.reserve(components_.capacity());
    // Room for a delayed call waiting on every few components (an enemy's restart after a
    // bump is one per enemy), so a crowd larger than any before does not grow the list in play.
    if (invokes_.capacity() < components_.capacity() / 4) {
      invokes_.reserve(components_.capacity() / 4);
      freeInvokes_.reserve(components_.capacity() / 4);
      dueInvokes_.reserve(components_.capacity() / 4);
    }
    if (runningFrame_.size() * 64 < components_.size()) {
      runningFixed_.push_back(0);
      runningFrame_.push_back(0);
      runningLate_.push_back(0);
    }
  }
  GameObject& o = *c->owner_;
  if (!o.inBatch_) SetLive(c, c->enabled_ && o.activeInHierarchy_ && !o.destroyPending_);
}

// The one place where a component starts or stops taking part.
void World::SetLive(Component* c, bool live) {
  if (c->live_ == live) return;
  if (live) {
    c->live_ = true;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreated();
      if (!c->live_) return;  // it switched itself off
    }
    c->OnEnabled();
    if (c->live_ && !c->started_ && !c->firstRunQueued_) {
      c->firstRunQueued_ = true;
      firstRunQueue_.push_back(c);
    }
  } else {
    c->live_ = false;
    StopAllRoutines(c);
    c->OnDisabled();
  }
  UpdateRunning(c);
}

void World::UpdateRunning(const Component* c) {
  if (c->slot_ == UINT32_MAX) return;
  const uint64_t bit = uint64_t(1) << (c->slot_ % 64);
  const size_t word = c->slot_ / 64;
  const bool running = c->live_ && c->started_;
  auto set = [&](std::vector<uint64_t>& list, uint8_t callback) {
    if (running && (c->stepCallbacks_ & callback)) list[word] |= bit;
    else list[word] &= ~bit;
  };
  set(runningFixed_, Component::kFixedStep);
  set(runningFrame_, Component::kFrame);
  set(runningLate_, Component::kLateFrame);
}

void World::RunCallbacks(void (Component::*callback)(), const std::vector<uint64_t>& running) {
  // Slots are visited in order and each one's bit is read when the walk reaches it, so a
  // callback that switches a later component on or off is seen just as in a plain walk.
  // Components attached during the walk are not started yet and do not run.
  const size_t n = components_.size();
  for (size_t w = 0; w * 64 < n; ++w) {
    uint64_t bits = running[w];
    while (bits) {
      const unsigned b = unsigned(__builtin_ctzll(bits));
      const size_t i = w * 64 + b;
      if (i >= n) break;
      Component* c = components_[i];
      if (c && c->live_ && c->started_) (c->*callback)();
      bits = b == 63 ? 0 : running[w] & (~uint64_t(0) << (b + 1));
    }
  }
}

void World::RecomputeActive(GameObject* o, bool parentActive) {
  bool now = parentActive && o->activeSelf_;
  bool changed = now != o->activeInHierarchy_;
  o->activeInHierarchy_ = now;
  if (changed && !o->inBatch_) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      SetLive(c, c->enabled_ && now && !o->destroyPending_);
    }
  }
  // Children can be re-parented by callbacks; walk a snapshot. The snapshots of the whole
  // walk share one stack that keeps its capacity, so switching an object on or off does not
  // allocate once the stack has grown to the deepest tree's size.
  const auto& children = o->transform_.children_;
  if (children.empty()) return;
  const size_t from = activeWalk_.size();
  activeWalk_.insert(activeWalk_.end(), children.begin(), children.end());
  const size_t to = activeWalk_.size();
  for (size_t i = from; i < to; ++i) {
    Transform* t = activeWalk_[i];  // by index: deeper calls may grow the stack
    if (t->parent_ == &o->transform_) RecomputeActive(t->owner_, now);
  }
  activeWalk_.resize(from);
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyPending_ || !Resolve(object->id_)) return;
  object->destroyPending_ = true;
  destroyQueue_.push_back(object);
  if (destroyingIds_.capacity() < destroyQueue_.capacity()) destroyingIds_.reserve(destroyQueue_.capacity());
}

void World::DetachFromParent(GameObject* o) {
  auto& list = o->transform_.parent_ ? o->transform_.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &o->transform_);
  if (it != list.end()) list.erase(it);
  o->transform_.parent_ = nullptr;
}

void World::DestroyNow(GameObject* o) {
  // Children first, so a parent's destroyed callback sees its children gone.
  while (!o->transform_.children_.empty()) DestroyNow(o->transform_.children_.back()->owner_);
  for (auto& c : o->components_) {
    Component* comp = c.get();
    if (comp->live_) {
      comp->live_ = false;
      UpdateRunning(comp);
      StopAllRoutines(comp);
      comp->OnDisabled();
    }
  }
  for (auto& c : o->components_)
    if (c->created_) c->OnDestroyed();
  for (auto& c : o->components_) {
    Component* comp = c.get();
    comp->OnDetached();
    StopAllRoutines(comp);
    CancelInvoke(comp, {});
    if (comp->slot_ != UINT32_MAX) {
      components_[comp->slot_] = nullptr;
      freeComponentSlots_.push_back(comp->slot_);
    }
    if (comp->firstRunQueued_) {
      auto it = std::find(firstRunQueue_.begin(), firstRunQueue_.end(), comp);
      if (it != firstRunQueue_.end()) *it = nullptr;
    }
  }
  DetachFromParent(o);
  uint32_t index = o->id_.index;
  Slot& s = slots_[index];
  ++s.generation;
  ++destroyEpoch_;
  std::unique_ptr<GameObject> dead = std::move(s.object);
  freeSlots_.push_back(index);
  dead.reset();
}

void World::RunDestroys() {
  // Destroyed callbacks may destroy more; loop until quiet.
  // Both lists are members that keep their capacity: a destroy does not allocate.
  while (!destroyQueue_.empty()) {
    destroyingIds_.clear();
    for (GameObject* o : destroyQueue_) destroyingIds_.push_back(o->id_);
    destroyQueue_.clear();
    for (size_t i = 0; i < destroyingIds_.size(); ++i)
      if (GameObject* o = Resolve(destroyingIds_[i])) DestroyNow(o);
  }
}

void World::FlushFirstRuns() {
  // First runs may create objects whose first runs also belong to this flush.
  for (size_t i = 0; i < firstRunQueue_.size(); ++i) {
    Component* c = firstRunQueue_[i];
    if (!c) continue;
    if (!c->live_) {
      // Switched off before its first run: it is queued again when it next goes live, so
      // idle objects (a pool's spare copies) are not rescanned every frame.
      firstRunQueue_[i] = nullptr;
      c->firstRunQueued_ = false;
      continue;
    }
    firstRunQueue_[i] = nullptr;
    c->firstRunQueued_ = false;
    c->started_ = true;
    UpdateRunning(c);
    c->OnFirstRun();
  }
  // Keep the ones still waiting for activation.
  size_t w = 0;
  for (Component* c : firstRunQueue_)
    if (c && c->firstRunQueued_) firstRunQueue_[w++] = c;
  firstRunQueue_.resize(w);
}

void World::AddHook(Stage stage, StageHook* hook) { hooks_[int(stage)].push_back(hook); }

void World::RemoveHook(StageHook* hook) {
  for (auto& list : hooks_) list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

void World::RunHooks(Stage s) {
  auto& list = hooks_[int(s)];
  for (size_t i = 0; i < list.size(); ++i) list[i]->RunStage(s);
}

void World::RunFixedStep() {
  time_.inFixedStep = true;
  FlushFirstRuns();
  RunCallbacks(&Component::OnFixedStep, runningFixed_);
  RunHooks(Stage::Physics);
  time_.inFixedStep = false;
}

void World::Step(float dt) {
  if (dt < 0) dt = 0;
  float scaled = std::min(dt * time_.timeScale, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = scaled;
  time_.unscaledTime += dt;
  ++time_.frameCount;

  // 1. input
  input_.BeginFrame(frameEvents_);
  for (const PointerEvent& e : frameEvents_) {
    input_.Apply(e);
    auto& list = hooks_[int(Stage::Input)];
    for (size_t i = 0; i < list.size(); ++i) list[i]->RoutePointer(e);
  }
  frameEvents_.clear();
  RunHooks(Stage::Input);

  // 2. fixed steps on game time
  fixedAccumulator_ += scaled;
  const double fdt = time_.fixedDeltaTime;
  while (fdt > 0 && fixedAccumulator_ + 1e-9 >= fdt) {
    fixedAccumulator_ -= fdt;
    time_.fixedTime += fdt;
    RunFixedStep();
  }
  time_.time += scaled;

  // 3. frame callbacks
  FlushFirstRuns();
  RunCallbacks(&Component::OnFrame, runningFrame_);

  // 4. delayed calls and routines
  RunInvokes();
  RunRoutines();

  // 5. tweens, then animators
  RunHooks(Stage::Tweens);
  RunHooks(Stage::Animation);

  // 6. late frame, cameras, effects
  FlushFirstRuns();
  RunCallbacks(&Component::OnLateFrame, runningLate_);
  RunHooks(Stage::Camera);
  RunHooks(Stage::Effects);

  // 7. deferred destroys
  RunDestroys();

  // 8. a slice of the work left for later, from the second frame on: the first one is drawn
  // as soon as it can be.
  if (time_.frameCount >= 2) slicedWork_.RunSlice(*this);
}

// ---- delayed calls by name ----

void World::Invoke(Component* c, std::string_view method, float delay) {
  const TypeInfo* ti = c->typeInfo();
  const MethodInfo* m = ti ? ti->FindMethod(method) : nullptr;
  if (!m) {
    Logf(LogLevel::Error, "error: %s has no method \"%.*s\" to call", c->owner_->path().c_str(), int(method.size()),
         method.data());
    return;
  }
  uint32_t slot;
  if (!freeInvokes_.empty()) {
    slot = freeInvokes_.back();
    freeInvokes_.pop_back();
  } else {
    slot = uint32_t(invokes_.size());
    invokes_.emplace_back();
    if (freeInvokes_.capacity() < invokes_.capacity()) freeInvokes_.reserve(invokes_.capacity());
    if (dueInvokes_.capacity() < invokes_.capacity()) dueInvokes_.reserve(invokes_.capacity());
  }
  invokes_[slot] = {c->owner_, c->owner_->id_, c, m, time_.time + std::max(0.0f, delay), invokeSeq_++,
                    c->firstInvoke_};
  c->firstInvoke_ = slot;
  ++c->pendingInvokes_;
  ++pendingInvokeCount_;
}

void World::FreeInvoke(Component* c, uint32_t slot, uint32_t prev) {
  PendingInvoke& p = invokes_[slot];
  if (prev == UINT32_MAX) c->firstInvoke_ = p.next;
  else invokes_[prev].next = p.next;
  p.component = nullptr;
  p.next = UINT32_MAX;
  --c->pendingInvokes_;
  --pendingInvokeCount_;
  freeInvokes_.push_back(slot);
}

void World::CancelInvoke(Component* c, std::string_view method) {
  // Only c's own calls are looked at: a crowd's cancels cost the same at any size.
  uint32_t prev = UINT32_MAX;
  for (uint32_t slot = c->firstInvoke_; slot != UINT32_MAX;) {
    const uint32_t next = invokes_[slot].next;
    if (method.empty() || invokes_[slot].method->name == method) FreeInvoke(c, slot, prev);
    else prev = slot;
    slot = next;
  }
}

bool World::IsInvoking(const Component* c, std::string_view method) const {
  for (uint32_t slot = c->firstInvoke_; slot != UINT32_MAX; slot = invokes_[slot].next)
    if (method.empty() || invokes_[slot].method->name == method) return true;
  return false;
}

void World::RunInvokes() {
  if (pendingInvokeCount_ == 0) return;
  dueInvokes_.clear();
  for (uint32_t i = 0; i < uint32_t(invokes_.size()); ++i) {
    const PendingInvoke& p = invokes_[i];
    if (p.component && p.due <= time_.time + 1e-9) dueInvokes_.push_back(p);
  }
  if (dueInvokes_.empty()) return;
  // Taken off the pending list before any of them runs, as a batch.
  for (const PendingInvoke& p : dueInvokes_) {
    Component* c = p.component;
    uint32_t prev = UINT32_MAX;
    for (uint32_t slot = c->firstInvoke_; slot != UINT32_MAX; prev = slot, slot = invokes_[slot].next)
      if (invokes_[slot].seq == p.seq) {
        FreeInvoke(c, slot, prev);
        break;
      }
  }
  // Ties go by the unique sequence number: a total order.
  SharedSort(dueInvokes_.data(), dueInvokes_.data() + dueInvokes_.size(), [](const PendingInvoke& a, const PendingInvoke& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : dueInvokes_) {
    // A call may destroy or cancel what comes next; re-check each one.
    if (!IsAlive(p.object, p.id)) continue;
    p.method->call(p.component);
  }
  dueInvokes_.clear();
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component* c, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!c->live_) {
    h.destroy();  // like the platform we imitate: no routines on inactive objects
    return {};
  }
  uint32_t id = nextRoutineId_++;
  if (nextRoutineId_ == 0) nextRoutineId_ = 1;
  routines_.push_back({id, c->owner_, c->owner_->id_, c, h, 0, 0});
  ResumeRoutine(routines_.size() - 1);
  return {id};
}

void World::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  uint32_t id = routines_[index].id;
  h.resume();
  // The routine may have started or stopped others; find it again by id.
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].id != id) continue;
    if (h.done()) {
      h.destroy();
      routines_.erase(routines_.begin() + long(i));
    } else {
      auto& p = h.promise();
      routines_[i].due = time_.time + (p.waitFrames ? 0.0 : double(p.waitSeconds));
      routines_[i].minFrame = time_.frameCount + 1;
    }
    return;
  }
}

void World::StopRoutine(RoutineHandle& h) {
  if (h.id == 0) return;
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].id == h.id) {
      Routine::Handle co = routines_[i].handle;
      routines_.erase(routines_.begin() + long(i));
      co.destroy();
      break;
    }
  h.id = 0;
}

void World::StopAllRoutines(const Component* c) {
  for (size_t i = 0; i < routines_.size();) {
    if (routines_[i].component == c) {
      Routine::Handle co = routines_[i].handle;
      routines_.erase(routines_.begin() + long(i));
      co.destroy();
    } else {
      ++i;
    }
  }
}

void World::RunRoutines() {
  // Resume in start order; ids only grow, so new routines started meanwhile wait a frame.
  uint32_t lastId = nextRoutineId_;
  for (size_t i = 0; i < routines_.size();) {
    RunningRoutine& r = routines_[i];
    if (r.id < lastId && r.minFrame <= time_.frameCount && r.due <= time_.time + 1e-9) {
      uint32_t id = r.id;
      ResumeRoutine(i);
      // Continue after this routine's place (it may have moved or gone).
      size_t j = 0;
      while (j < routines_.size() && routines_[j].id <= id) ++j;
      i = j;
    } else {
      ++i;
    }
  }
}

}  // namespace eng
