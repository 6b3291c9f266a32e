/*
 * Passes a component's timing, routine and enable requests on to the world reached through its
 * owner, so the component must already be attached to an object before any of them is called.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The flag alone does not make it live: under an inactive object, or while the owner's inBatch_
  // is set, this passes false.
  world().SetLive(this, e && owner_->activeInHierarchy() && !owner_->inBatch_);
}

void Component::Invoke(std::string_view method, float delay) { world().Invoke(this, method, delay); }
void Component::CancelInvoke(std::string_view method) { world().CancelInvoke(this, method); }
void Component::CancelInvoke() { world().CancelInvoke(this, {}); }
bool Component::IsInvoking(std::string_view method) const { return world().IsInvoking(this, method); }
RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle& handle) { world().StopRoutine(handle); }
void Component::StopAllRoutines() { world().StopAllRoutines(this); }

}  // namespace eng
