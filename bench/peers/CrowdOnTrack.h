#pragma once
// The physics job of a frame of the game, as plain data both physics engines are given: the
// track's fixed pieces (triggers), a crowd of enemies (kinematic triggers) held behind the
// runner (a moving solid body), and smashers (triggers with no body) rolling back through the
// crowd. Every step moves every mover by the same rule on both sides. The crowd is as dense
// as the game's held crowds (about 3.8 enemies a square unit), so a crowd of 200 overlaps in
// about as many pairs a step as the game's does.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace peers {

enum class Kind : uint8_t { Piece, Enemy, Smasher, Runner };

struct Thing {
  Kind kind;
  float x, z;          // centre on the ground; every box spans the same height, so only x and z part them
  float halfX, halfZ;  // half sizes
  bool jumped = false;  // put in a new place this step (thrown again, or round the track), not moved there
};

class CrowdOnTrack {
 public:
  static constexpr float kStep = 0.02f;  // the game's fixed step
  static constexpr float kRunnerSpeed = 8;

  explicit CrowdOnTrack(int enemies);

  // Advances the movers by one step.
  void Move();
  const std::vector<Thing>& things() const { return things_; }
  // The runner's velocity over the step about to be taken (its body moves by it).
  float runnerVx() const { return runnerVx_; }
  // Whether two things count as a pair for the game: at least one trigger (all but the runner)
  // and at least one body (the enemies and the runner).
  static bool Pairs(Kind a, Kind b);
  // The pairs overlapping now, as (lower index, higher index), by brute force.
  std::vector<uint64_t> OverlappingPairs() const;

 private:
  struct Mover {
    float offsetX, offsetZ;  // place in the crowd, relative to the runner
    float phase, rate;
  };
  std::vector<Thing> things_;
  std::vector<Mover> movers_;  // one per enemy, in order after the pieces
  size_t firstEnemy_ = 0, firstSmasher_ = 0, runner_ = 0;
  float depth_ = 0;
  float runnerZ_ = 0, runnerVx_ = 0, time_ = 0;
};

}  // namespace peers
