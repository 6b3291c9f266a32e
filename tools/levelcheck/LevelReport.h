#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelRun.h"

namespace levelcheck {

struct PolicyRun {
  std::string policy;
  RunResult result;
};

struct LevelRuns {
  int level = 0;
  float finishZ = 0;
  Wallet walletBefore;  // what the player brought, before buying
  std::vector<PolicyRun> runs;
  bool noveltyChecked = false;         // a late level: it must bring something new
  std::vector<std::string> newThings;  // what none of the five levels before it had
};

// One seed's whole check: the levels played and what failed.
struct SeedCheck {
  uint64_t seed = 0;
  std::vector<LevelRuns> levels;
  std::vector<std::string> problems;
  Wallet walletAfter;  // what the career leaves the last level checked with
};

// The per-level table, as printed and as written to the Markdown file.
std::string FormatTable(const std::vector<LevelRuns>& levels);
// The checks of several seeds side by side: per level and seed, each policy's closest call (or
// "lost"), the money the best policy earned and the shop's next prices; then what failed.
std::string SeedsTable(const std::vector<SeedCheck>& checks, const std::string& bestPolicy);
// A small chart of the difficulty curve: the closest call of each policy on each level (how
// near the crowd came before the finish line; a lost level sits at 0).
std::string DifficultyChartSvg(const std::vector<LevelRuns>& levels, const std::vector<std::string>& policies);
// The economy of the best policy's career: the money earned on each level against the
// prices the shop asks at its start (a complete upgrade drops out).
std::string EconomyChartSvg(const std::vector<LevelRuns>& levels, const std::string& bestPolicy);

// What each level's outcomes must hold (empty when they do): the best policy wins it; and, when
// every policy played (`allPolicies`), levels 1 to 3 are won by all of them and each level from
// 6 on is lost by at least one.
std::vector<std::string> OutcomeProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                         bool allPolicies);

// What the curve must hold over the twenty levels (empty when it holds): the best policy's
// closest call from about 8 units at level 1 down to 3 or less at level 20, falling from each
// five levels to the next; the person winning levels 1 to 10 and at least half of 11 to 20;
// power and width complete, if at all, only from level 14 on; something left to buy at 20.
std::vector<std::string> CurveProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                       const std::string& personPolicy);

// The first level that must bring something the five before it did not have, and the rules of
// the levels after the curve's twenty (empty when they hold), over those of them checked: the
// centre policy loses each, the person wins at least half, each brings something new, and at
// level 50 the shop still sells something.
constexpr int kFirstLateLevel = 21;
std::vector<std::string> LateLevelProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                           const std::string& personPolicy, const std::string& centrePolicy);

// The runner in sight (empty when it was): every run, of every policy, kept at least this much
// of the runner's outline unhidden at each frame it looked at.
constexpr float kLeastRunnerSeen = 0.8f;
std::vector<std::string> RunnerSeenProblems(const std::vector<LevelRuns>& levels);

// The closest call of one policy on one level; -1 when that policy did not play it.
float ClosestCall(const LevelRuns& l, const std::string& policy);
const PolicyRun* RunOf(const LevelRuns& l, const std::string& policy);

}  // namespace levelcheck
