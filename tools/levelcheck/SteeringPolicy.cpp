/*
 * Picks the sideways position to steer for, as four kinds of player: one never steers, one weighs
 * gates, one drags at random, and one follows the gate weigher late and inexactly. PlayLevel asks
 * once per frame after the start, and an empty target lifts the finger. Gates are compared by
 * running the current stats through AfterGate and scoring the result with StatsWorth. The random
 * and person policies remember times between calls, so a run that restarts its clock needs a fresh
 * object.
 */
#include "tools/levelcheck/SteeringPolicy.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "game/common/RangeClamp.h"
#include "game/common/Rounding.h"

namespace levelcheck {
namespace {

constexpr float kGateLookAhead = 30;  // units: how far ahead a gate pair is aimed at
constexpr float kButtonLookAhead = 18;
constexpr float kTrackHalf = 2.6f;    // keep the sweep inside the side limits

class HoldCentre final : public SteeringPolicy {
 public:
  const char* name() const override { return "centre"; }
  std::optional<float> TargetX(const SteeringView&) override { return std::nullopt; }
};

class BetterGate final : public SteeringPolicy {
 public:
  const char* name() const override { return "gates"; }
  std::optional<float> TargetX(const SteeringView& v) override {
    const ShootingStats now{v.width, v.speed, v.power};
    for (const GatePair& pair : v.layout->gates) {
      if (pair.z < v.playerZ + 0.3f) continue;  // passed
      // Stopping here relies on the layout listing gate pairs by rising z; a nearer pair listed
      // later would be missed.
      if (pair.z - v.playerZ > kGateLookAhead) break;
      const float left = StatsWorth(AfterGate(now, pair.left));
      const float right = StatsWorth(AfterGate(now, pair.right));
      // A tie goes left, for example when both gates only push a stat already at its limit.
      return left >= right ? pair.left.x : pair.right.x;
    }
    // Reached only when no gate pair is within range, so gates take precedence over buttons.
    for (size_t i = 0; i < v.layout->buttonZ.size(); ++i) {
      const float dz = v.layout->buttonZ[i] - v.playerZ;
      if (dz > 0.3f && dz < kButtonLookAhead) return v.layout->buttonX[i];
    }
    return 0.0f;
  }
};

class RandomDrags final : public SteeringPolicy {
 public:
  explicit RandomDrags(uint32_t seed) : rng_(seed) {}
  const char* name() const override { return "random"; }
  std::optional<float> TargetX(const SteeringView& v) override {
    // next_ starts at 0, so the first call already draws a target; it then holds for 0.5 to 1.5
    // seconds.
    if (v.time >= next_) {
      target_ = std::uniform_real_distribution<float>(-kTrackHalf, kTrackHalf)(rng_);
      next_ = v.time + std::uniform_real_distribution<double>(0.5, 1.5)(rng_);
    }
    return target_;
  }

 private:
  std::mt19937 rng_;
  double next_ = 0;
  float target_ = 0;
};

class Person final : public SteeringPolicy {
 public:
  Person(uint32_t seed, PersonTraits traits) : rng_(seed), traits_(traits) {}
  const char* name() const override { return "person"; }
  std::optional<float> TargetX(const SteeringView& v) override {
    // The wish of each moment, acted on only `reactionSeconds` later.
    wishes_.push_back({v.time, best_.TargetX(v)});
    while (wishes_.size() > 1 && wishes_[1].time <= v.time - traits_.reactionSeconds) wishes_.pop_front();
    // After the trimming above, the front is the newest wish old enough to act on, or the very
    // first one if none is.
    if (wishes_.front().time > v.time - traits_.reactionSeconds) return std::nullopt;  // not yet reacting
    const std::optional<float> wish = wishes_.front().target;
    if (!wish) return std::nullopt;
    // The aiming error is kept for a while rather than redrawn each frame, which would make the
    // finger jitter around the wish.
    if (v.time >= nextAim_) {
      error_ = std::normal_distribution<float>(0, traits_.aimErrorUnits)(rng_);
      nextAim_ = v.time + std::uniform_real_distribution<double>(traits_.aimHoldMin, traits_.aimHoldMax)(rng_);
    }
    return std::clamp(*wish + error_, -kTrackHalf - 0.3f, kTrackHalf + 0.3f);
  }

 private:
  struct Wish {
    double time;
    std::optional<float> target;
  };
  BetterGate best_;
  std::deque<Wish> wishes_;
  std::mt19937 rng_;
  PersonTraits traits_;
  double nextAim_ = 0;
  float error_ = 0;
};

}  // namespace

std::unique_ptr<SteeringPolicy> MakePerson(uint32_t seed, PersonTraits traits) {
  return std::make_unique<Person>(seed, traits);
}

std::unique_ptr<SteeringPolicy> MakeHoldCentre() { return std::make_unique<HoldCentre>(); }
std::unique_ptr<SteeringPolicy> MakeBetterGate() { return std::make_unique<BetterGate>(); }
std::unique_ptr<SteeringPolicy> MakeRandomDrags(uint32_t seed) { return std::make_unique<RandomDrags>(seed); }

ShootingStats AfterGate(const ShootingStats& now, const GateInfo& g) {
  ShootingStats s = now;
  switch (g.doorType) {
    case 0:
      s.speed = game::ClampToRange(g.addition ? s.speed + g.changeVal : g.changeVal, {0.5f, 5});
      break;
    case 1:
      s.width = game::ClampToRange(g.addition ? s.width + g.changeVal : g.changeVal, {0.75f, 3});
      break;
    case 2: {
      // With power 3, an adding gate of 2 gives 5 and a setting gate of 2 gives 2.
      const int n = game::RoundToInt(g.changeVal);
      s.power = game::RoundToInt(game::ClampToRange(float((g.addition ? s.power : 0) + n), {1, 100}));
      break;
    }
  }
  return s;
}

float StatsWorth(const ShootingStats& s) {
  // A crowd seldom lines up more than a few enemies in one lane, so power counts less and
  // less; a smasher as wide as the track covers every lane.
  const float perThrow = std::pow(float(s.power), 0.7f);
  // From speed, width and power all 1 the worth is 0.34; one more speed gives 0.68, one more power
  // about 0.55, one more width 0.54.
  const float lanes = std::min(1.0f, (s.width + 0.7f) / 5.0f);
  return s.speed * perThrow * lanes;
}

}  // namespace levelcheck
