#include "CrowdOnTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace peers {
namespace {

constexpr float kTrackHalfWidth = 3;
constexpr float kTrackLength = 260;   // about a level's; the movers go round it
constexpr float kCrowdDensity = 3.8f;  // enemies a square unit, as in the game's held crowds
constexpr float kEnemyHalf = 0.35f, kRunnerHalf = 0.4f;
constexpr float kSmasherHalfX = 0.8f, kSmasherHalfZ = 0.5f;  // a smasher of width 1.6
constexpr int kSmashers = 10;
constexpr float kSmasherSpeed = -4;  // rolling back towards the crowd, on the ground

}  // namespace

CrowdOnTrack::CrowdOnTrack(int enemies) {
  eng::Random r(11);
  // The track's pieces every 20 units, as the levels place them: a pair of gates, then a block.
  for (float z = 20; z < kTrackLength; z += 20) {
    things_.push_back({Kind::Piece, -1.5f, z, 1.45f, 0.25f});
    things_.push_back({Kind::Piece, 1.5f, z, 1.45f, 0.25f});
    things_.push_back({Kind::Piece, r.Range(-2.0f, 2.0f), z + 10, 0.9f, 0.5f});
  }
  firstEnemy_ = things_.size();
  depth_ = float(enemies) / (2 * kTrackHalfWidth * kCrowdDensity);
  for (int i = 0; i < enemies; ++i) {
    movers_.push_back({r.Range(-kTrackHalfWidth + kEnemyHalf, kTrackHalfWidth - kEnemyHalf), -1.0f - r.Range(0.0f, depth_),
                       r.Range(0.0f, 6.283f), r.Range(1.0f, 2.5f)});
    things_.push_back({Kind::Enemy, 0, 0, kEnemyHalf, kEnemyHalf});
  }
  firstSmasher_ = things_.size();
  for (int i = 0; i < kSmashers; ++i)
    things_.push_back({Kind::Smasher, r.Range(-2.0f, 2.0f), -depth_ * float(i) / kSmashers, kSmasherHalfX, kSmasherHalfZ});
  runner_ = things_.size();
  things_.push_back({Kind::Runner, 0, 0, kRunnerHalf, kRunnerHalf});
  runnerZ_ = 5;
  Move();
}

void CrowdOnTrack::Move() {
  time_ += kStep;
  // The runner weaves across the track; past the end of the track everything goes round.
  const float x = 2.2f * std::sin(time_ * 0.9f);
  runnerVx_ = (2.2f * std::sin((time_ + kStep) * 0.9f) - x) / kStep;
  runnerZ_ += kRunnerSpeed * kStep;
  float shift = 0;
  if (runnerZ_ > kTrackLength) {
    runnerZ_ -= kTrackLength;
    shift = -kTrackLength;
  }
  for (Thing& t : things_) t.jumped = shift != 0;
  things_[runner_].x = x;
  things_[runner_].z = runnerZ_;
  // Each enemy sways around its place in the crowd, which follows the runner.
  for (size_t i = 0; i < movers_.size(); ++i) {
    const Mover& m = movers_[i];
    Thing& t = things_[firstEnemy_ + i];
    const float a = m.phase + time_ * m.rate;
    t.x = std::clamp(m.offsetX + 0.4f * std::sin(a) + 0.1f * x, -kTrackHalfWidth + kEnemyHalf, kTrackHalfWidth - kEnemyHalf);
    t.z = runnerZ_ + m.offsetZ + 0.6f * std::cos(a);
  }
  // Smashers roll back from the runner through the crowd, and are thrown again once past it.
  for (size_t i = firstSmasher_; i < runner_; ++i) {
    Thing& t = things_[i];
    t.z += kSmasherSpeed * kStep + shift;
    if (t.z < runnerZ_ - depth_ - 3) {
      t.z = runnerZ_;
      t.x = x;
      t.jumped = true;
    }
  }
}

bool CrowdOnTrack::Pairs(Kind a, Kind b) {
  const bool trigger = a != Kind::Runner || b != Kind::Runner;
  const bool body = a == Kind::Enemy || a == Kind::Runner || b == Kind::Enemy || b == Kind::Runner;
  return trigger && body;
}

std::vector<uint64_t> CrowdOnTrack::OverlappingPairs() const {
  std::vector<uint64_t> out;
  for (size_t i = 0; i < things_.size(); ++i)
    for (size_t j = i + 1; j < things_.size(); ++j) {
      const Thing& a = things_[i];
      const Thing& b = things_[j];
      if (!Pairs(a.kind, b.kind)) continue;
      if (std::fabs(a.x - b.x) <= a.halfX + b.halfX && std::fabs(a.z - b.z) <= a.halfZ + b.halfZ)
        out.push_back((uint64_t(i) << 32) | j);
    }
  return out;
}

}  // namespace peers
