// Our engine's physics and tween update side by side with the libraries they stand in for, on
// the same work in the same run. Prints each figure with ours over theirs, and the machine's
// load average before and after (a busy machine moves both sides, not the ratio).
//
//   bench_peers [--crowds largest,200,400] [--rounds N] [--steps N] [--no-tweens]
//
// "largest" is the levels' largest crowd, read from the levels. Exit 1 when the two physics
// sides disagree on the overlapping pairs. bench/peers/callgrind.sh prints the instruction
// ratio of the physics sides (valgrind).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "LevelsCrowd.h"
#include "LoadAverage.h"
#include "PhysicsVsBox2D.h"
#include "engine/content/Resources.h"
#ifdef PEERS_WITH_TWEENY
#include "TweensVsTweeny.h"
#endif

int main(int argc, char** argv) {
  std::string crowds = "largest,200,400";
  peers::PhysicsComparison how;
  bool tweens = true;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--no-tweens") {
      tweens = false;
    } else if (i + 1 < argc && flag == "--crowds") {
      crowds = argv[++i];
    } else if (i + 1 < argc && flag == "--rounds") {
      how.rounds = std::atoi(argv[++i]);
    } else if (i + 1 < argc && flag == "--steps") {
      how.steps = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_peers [--crowds largest,200,400] [--rounds N] [--steps N] [--no-tweens]\n");
      return 2;
    }
  }
  if (how.rounds < 1 || how.steps < 1) {
    std::fprintf(stderr, "bench_peers: --rounds and --steps take a number of at least 1\n");
    return 2;
  }
  bench::PrintLoadAverage("peers");
  bool agree = true;
  std::stringstream list(crowds);
  std::string item;
  while (std::getline(list, item, ',')) {
    int crowd = std::atoi(item.c_str());
    std::string name = item;
    if (item == "largest") {
      std::string level;
      crowd = bench::LevelsLargestCrowd(eng::ContentRoot(), level);
      name = std::to_string(crowd) + " (the levels' largest, " + level + ")";
    }
    if (crowd < 1 || crowd > 5000) {
      std::fprintf(stderr, "bench_peers: no crowd \"%s\"\n", item.c_str());
      return 2;
    }
    agree = peers::CompareWithBox2D(crowd, name.c_str(), how) && agree;
  }
#ifdef PEERS_WITH_TWEENY
  if (tweens) {
    peers::CompareTweens(512);    // the game's own tween pool
    peers::CompareTweens(10000);  // a large load
  }
#else
  if (tweens) std::printf("tweens: tweeny (Debian's libtweeny-dev) is not installed; no tween comparison\n");
#endif
  bench::PrintLoadAverage("peers");
  return agree ? 0 : 1;
}
