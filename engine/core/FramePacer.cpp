#include "engine/core/FramePacer.h"

namespace eng {

bool FramePacer::StartFrameIfDue(double now, int targetFrameRate) {
  if (targetFrameRate <= 0) {
    rate_ = 0;
    return true;
  }
  const double interval = 1.0 / targetFrameRate;
  if (!Paced(targetFrameRate)) {
    // The first paced frame, or a new rate: a fresh schedule from now.
    rate_ = targetFrameRate;
    next_ = now + interval;
    return true;
  }
  if (now < next_ - interval * 0.25) return false;
  next_ = now - next_ > interval ? now + interval : next_ + interval;
  return true;
}

double FramePacer::SecondsUntilDue(double now, int targetFrameRate) const {
  if (!Paced(targetFrameRate) || now >= next_) return 0;
  return next_ - now;
}

}  // namespace eng
