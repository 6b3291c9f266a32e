#include "engine/fx/AutoNudger.h"

#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/Spring.h"

namespace eng {

ENG_REGISTER_COMPONENT(AutoNudger);

void AutoNudger::Reflect(TypeBuilder<AutoNudger>& t) {
  t.Field("spring", &AutoNudger::spring)
      .Field("interval", &AutoNudger::interval)
      .Field("amount", &AutoNudger::amount)
      .Field("autoStart", &AutoNudger::autoStart)
      .Method("StartNudging", &AutoNudger::StartNudging)
      .Method("StopNudging", &AutoNudger::StopNudging)
      .Method("Nudge", &AutoNudger::Nudge);
}

Spring* AutoNudger::Target() { return spring ? spring : gameObject().GetComponent<Spring>(); }

void AutoNudger::Nudge() {
  if (Spring* s = Target()) {
    s->Nudge(amount);
    return;
  }
  if (reportedNoSpring_) return;
  reportedNoSpring_ = true;
  Logf("AutoNudger on \"%s\": no Spring to nudge", gameObject().path().c_str());
}

Routine AutoNudger::Nudging() {
  // However the routine ends (StopNudging, StopAllRoutines, deactivation), the frame is
  // destroyed and this forgets the handle, unless a newer routine has replaced it.
  struct Forget {
    AutoNudger* self;
    uint32_t generation;
    ~Forget() {
      if (self->routineGeneration_ == generation) self->routine_ = {};
    }
  } forget{this, routineGeneration_};
  for (;;) {
    co_await WaitSeconds{interval};  // braces: clang 14 (web) has no aggregate init from ()
    Nudge();
  }
}

void AutoNudger::StartNudging() {
  StopNudging();
  ++routineGeneration_;
  routine_ = StartRoutine(Nudging());
}

void AutoNudger::StopNudging() {
  if (!routine_.IsNone()) StopRoutine(routine_);
  routine_ = {};
}

void AutoNudger::OnEnabled() {
  if (autoStart) StartNudging();
}

void AutoNudger::OnDisabled() { routine_ = {}; }

}  // namespace eng
