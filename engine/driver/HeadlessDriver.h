#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/driver/InputScript.h"

namespace eng {

class World;

// Runs a world frame by frame with fixed frame times, feeding a script's events in at the
// frame whose start time has reached them. Same world, script, seed and frame times give the
// same run.
class HeadlessDriver {
 public:
  explicit HeadlessDriver(World& world) : world_(world) {}

  void SetScript(InputScript script) { script_ = std::move(script); next_ = 0; }
  void SetFrameTime(float seconds) { frameTime_ = seconds; }
  // Clicks on a UI button by path; returns false when there is no such button (logged).
  void SetClickHandler(std::function<bool(World&, const std::string&)> h) { click_ = std::move(h); }

  // Runs one frame.
  void StepFrame();
  void RunFrames(int64_t frames);
  void RunSeconds(double seconds);
  int64_t frame() const { return frame_; }
  double elapsed() const { return double(frame_) * frameTime_; }

 private:
  World& world_;
  InputScript script_;
  size_t next_ = 0;
  float frameTime_ = 1.0f / 60.0f;
  int64_t frame_ = 0;
  std::function<bool(World&, const std::string&)> click_;
};

}  // namespace eng
