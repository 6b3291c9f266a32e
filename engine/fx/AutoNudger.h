#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec.h"

namespace eng {

class Spring;

// Nudges a Spring by itself every `interval` seconds of game time, through a timed routine.
// StopAllRoutines() (or StopNudging) ends it; deactivating the object ends it too.
class AutoNudger : public Component {
  ENG_REFLECT(AutoNudger);

 public:
  Spring* spring = nullptr;  // null: the Spring on this object, if any
  float interval = 1;        // seconds between nudges (at least one frame)
  Vec3 amount{0.5f, 0.5f, 0.5f};
  bool autoStart = false;    // start nudging each time the object becomes active

  void StartNudging();  // restarts the timer if already nudging
  void StopNudging();
  void Nudge();         // one nudge now
  bool isNudging() const { return !routine_.IsNone(); }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Routine Nudging();
  Spring* Target();

  RoutineHandle routine_;
  uint32_t routineGeneration_ = 0;
  bool reportedNoSpring_ = false;  // the missing-spring error is logged once  // tells the running routine from one that was replaced
};

}  // namespace eng
