#pragma once
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "tools/levelcheck/LevelLayout.h"

namespace levelcheck {

// What a policy sees each frame: the runner, its shooting stats and the track ahead.
struct SteeringView {
  double time = 0;  // seconds since the run started
  float playerX = 0, playerZ = 0;
  float width = 1, speed = 1;
  int power = 1;
  const LevelLayout* layout = nullptr;
};

// Decides where the runner should be. No target: the finger stays off the screen.
class SteeringPolicy {
 public:
  virtual ~SteeringPolicy() = default;
  virtual const char* name() const = 0;
  virtual std::optional<float> TargetX(const SteeringView& view) = 0;
};

// Taps to start and never steers: the runner stays in the middle lane.
std::unique_ptr<SteeringPolicy> MakeHoldCentre();
// Takes the better gate of each pair (judged by the stats it would leave), presses the
// obstacle buttons, and sweeps from side to side in between so smashers reach every lane.
std::unique_ptr<SteeringPolicy> MakeBetterGate();
// Drags to a random place every half to one and a half seconds.
std::unique_ptr<SteeringPolicy> MakeRandomDrags(uint32_t seed);

// How a person differs from the best policy: what it sees is this old, and where it aims is
// off by a normal error of this spread (units), drawn afresh every so often.
struct PersonTraits {
  double reactionSeconds = 0.25;
  float aimErrorUnits = 0.45f;
  double aimHoldMin = 0.6, aimHoldMax = 1.4;  // seconds an aim error lasts
};
// Plays like a person: wants what the best policy wants, but reacts late and aims with error.
std::unique_ptr<SteeringPolicy> MakePerson(uint32_t seed, PersonTraits traits = {});

// The stats a gate would leave, by the game's own rules (limits, power rounded half to even).
struct ShootingStats {
  float width = 1, speed = 1;
  int power = 1;
};
ShootingStats AfterGate(const ShootingStats& now, const GateInfo& gate);
// A rough worth of a set of stats: throws per second x enemies per throw x lanes covered.
float StatsWorth(const ShootingStats& s);

}  // namespace levelcheck
