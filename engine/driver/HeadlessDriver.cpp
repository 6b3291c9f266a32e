/*
 * Turns a timed script into input for a world: each frame hands over the events that have come
 * due, steps the world once, then counts the frame. The cursor into the script restarts only when
 * a script is set, so each event is delivered once.
 */
#include "engine/driver/HeadlessDriver.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

void HeadlessDriver::StepFrame() {
  // Frame k starts at k * frameTime (computed, not summed, so long runs do not drift).
  const double now = double(frame_) * frameTime_;
  // With a frame time of 0.25, an event at 0.51 waits for frame 3, which starts at 0.75.
  while (next_ < script_.events.size() && script_.events[next_].time <= now + 1e-9) {
    const ScriptEvent& e = script_.events[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Pointer:
        world_.input().QueuePointer(e.pointer);
        break;
      case ScriptEvent::Kind::Key:
        world_.input().QueueKey(e.key);
        break;
      case ScriptEvent::Kind::KeyState:
        world_.input().QueueKeyState(e.key, e.held);
        break;
      case ScriptEvent::Kind::Click:
        if (!click_ || !click_(world_, e.path))
          Logf("script line %d: no button at \"%s\"", e.line, e.path.c_str());
        break;
    }
  }
  world_.Step(frameTime_);
  ++frame_;
}

void HeadlessDriver::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) StepFrame();
}

void HeadlessDriver::RunSeconds(double seconds) {
  RunFrames(int64_t(std::llround(seconds / frameTime_)));
}

}  // namespace eng
