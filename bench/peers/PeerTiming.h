#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace peers {

// Microseconds per call of `work`, the best of several rounds: the least disturbed round is
// the nearest to the code's own cost on a shared machine.
template <class F>
double BestMicroseconds(int callsPerRound, F&& work, int rounds = 9) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < callsPerRound; ++i) work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count() / callsPerRound);
  }
  return best;
}

inline void PrintRatio(const char* what, double ours, double theirs, const char* peer, double target = 1.0) {
  std::printf("%s: ours %.2f us, %s %.2f us, ours/theirs %.2f (target <= %.1f)\n", what, ours, peer, theirs,
              ours / theirs, target);
  std::fflush(stdout);
}

}  // namespace peers
