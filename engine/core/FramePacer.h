#pragma once

namespace eng {

// Paces the shell's frames to the game's target frame rate (Time::targetFrameRate). It only
// decides; the shells act on it: the web shell asks on each animation frame whether to run
// one (and skips it if not), the desktop shell asks how long to wait before the next one.
// A rate of 0 or below leaves the pace to the platform: every frame is due, no wait.
//
// Frames are due on a fixed schedule (one interval after the other, not after whenever the
// last one ran), so the average rate is the target even when the display's ticks do not
// divide it. A tick up to a quarter interval early still runs, since display ticks are
// coarse and jittery; a frame more than a whole interval late (a hidden tab, a stall)
// starts the schedule again instead of running a burst to catch up.
class FramePacer {
 public:
  // Whether a frame should run at `now` (seconds on any steady clock). When it says yes, the
  // frame counts as run and the next one is scheduled.
  bool StartFrameIfDue(double now, int targetFrameRate);
  // Seconds from `now` until the next frame is due; 0 when it is due already or the rate is
  // left to the platform.
  double SecondsUntilDue(double now, int targetFrameRate) const;

 private:
  bool Paced(int targetFrameRate) const { return targetFrameRate > 0 && targetFrameRate == rate_; }

  int rate_ = 0;      // the rate the schedule was made for; 0 before the first paced frame
  double next_ = 0;   // when the next frame is due
};

}  // namespace eng
