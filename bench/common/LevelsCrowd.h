#pragma once
#include <string>

namespace bench {

// The largest crowd any level asks for (its spawner's counts and its count changers), read
// from the levels in `contentDir`; `level` gets the name of the first level that asks for it.
// The benchmarks measure a crowd of this size because the levels can reach it.
int LevelsLargestCrowd(const std::string& contentDir, std::string& level);

}  // namespace bench
