#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/RecentRecords.h"

namespace eng {

enum class HapticKind : uint8_t { Success, Failure, MediumImpact };

// Haptic feedback. Fire and forget.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Success() = 0;
  virtual void Failure() = 0;
  virtual void MediumImpact() = 0;
};

// Test double: keeps the pulses in order, the latest kMostRecordsKept at least.
class RecordingHaptics : public Haptics {
 public:
  void Success() override { Note(HapticKind::Success); }
  void Failure() override { Note(HapticKind::Failure); }
  void MediumImpact() override { Note(HapticKind::MediumImpact); }
  int Count(HapticKind k) const {
    int n = 0;
    for (HapticKind p : pulses) n += p == k;
    return n;
  }
  std::vector<HapticKind> pulses;

 private:
  void Note(HapticKind k) {
    pulses.push_back(k);
    KeepRecent(pulses);
  }
};

// Desktop has no vibration: pulses are only counted (the debug overlay can show them).
class DesktopHaptics : public Haptics {
 public:
  void Success() override { ++success; }
  void Failure() override { ++failure; }
  void MediumImpact() override { ++mediumImpact; }
  int success = 0, failure = 0, mediumImpact = 0;
};

}  // namespace eng
