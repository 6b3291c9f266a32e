#pragma once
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
  std::vector<PolicyRun> runs;
};

// The per-level table, as printed and as written to the Markdown file.
std::string FormatTable(const std::vector<LevelRuns>& levels);
// A small chart of the difficulty curve: the closest call of each policy on each level (how
// near the crowd came before the finish line; a lost level sits at 0).
std::string DifficultyChartSvg(const std::vector<LevelRuns>& levels, const std::vector<std::string>& policies);

}  // namespace levelcheck
