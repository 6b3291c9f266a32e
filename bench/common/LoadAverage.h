#pragma once
#include <cstdio>

namespace bench {

// The machine's 1, 5 and 15 minute load averages beside a benchmark's figures: on a shared
// machine a figure means little without them.
inline void PrintLoadAverage(const char* benchmark) {
  double one = -1, five = -1, fifteen = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) != 3) one = five = fifteen = -1;
    std::fclose(f);
  }
  if (one < 0) std::printf("%s: load average unknown (no /proc/loadavg)\n", benchmark);
  else std::printf("%s: load average %.2f %.2f %.2f (1, 5, 15 min)\n", benchmark, one, five, fifteen);
  std::fflush(stdout);
}

}  // namespace bench
