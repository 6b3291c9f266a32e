// Plays every shipped level headless with a few steering policies and reports how each went:
// a table per level on stdout and in levelcheck.md, the difficulty curve in levelcheck.svg
// and the economy in levelcheck-economy.svg.
//
// The levels are played as a career: before each level the player spends its balance in the
// shop (cheapest affordable upgrade first), with the money the best policy earned on the
// levels before; every policy starts a level with those same upgrades.
//
// Exits 1 when a level breaks (content errors) or the best policy loses it, and, when all
// policies ran over all levels, when the curve is off: levels 1 to 3 won by every policy; from
// level 6 on every level lost by at least one; the best policy's closest call falling from
// about 8 units to 3 or less at level 20; the person winning levels 1 to 10 and at least half
// of 11 to 20; and power and width reaching their caps, if at all, only in the last third. From
// level 21 on: each level lost by the centre policy, the person winning at least half of them,
// each bringing something the five levels before it did not have, the shop selling at 50.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "tools/levelcheck/LevelNovelty.h"
#include "tools/levelcheck/LevelReport.h"
#include "tools/levelcheck/LevelRun.h"
#include "tools/levelcheck/ParallelRuns.h"

namespace {

constexpr const char* kBestPolicy = "gates";
const char* const kAllPolicies[] = {"centre", "gates", "random", "person"};

struct Options {
  bool fast = false;
  bool shop = true;
  int first = 1, last = 50;
  std::vector<std::string> policies;
  std::vector<uint64_t> seeds{7};
  int jobs = 1;  // runs at once, each in a process of its own
  std::string outDir = ".";
  std::string contentDir;
  levelcheck::Wallet wallet;  // what the player brings to the first level checked
};

constexpr const char* kUsage =
    "usage: levelcheck [--fast] [--levels A-B | --level N] [--policies centre,gates,random,person]\n"
    "                  [--seed N | --seeds A,B,...] [--out DIR] [--content DIR] [--no-shop]\n"
    "                  [--wallet I,P,W,MONEY] [--jobs N]\n"
    "  --fast     only the best policy (\"gates\")\n"
    "  --no-shop  every level from a fresh save, no upgrades bought\n"
    "  --wallet   the upgrade levels and balance brought to the first level checked (to try one\n"
    "             level as a career would reach it)\n"
    "  --jobs     how many runs of a level at once (each in a process of its own)\n"
    "  --seeds    the whole check once per seed, each report in DIR/seed-N, and a line per seed:\n"
    "             a curve that holds for one seed only is a knife edge\n";

// Level numbers a check may ask for: past these a run would not end in any useful time.
constexpr int kMostLevel = 1000;

bool ParsePolicies(const std::string& list, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bool known = false;
    for (const char* p : kAllPolicies) known = known || name == p;
    if (!known) return false;
    out.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out.empty();
}

// A whole decimal number from lo to hi, all of the text.
bool ToInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

// False with one line in `error` for a bad flag or value; --help sets `help`.
bool Parse(int argc, char** argv, Options& o, bool& help, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    auto value = [&] {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const std::string range = "from 1 to " + std::to_string(kMostLevel);
    long long n = 0, m = 0;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--jobs") {
      if (!value()) return false;
      if (!ToInt(v, 1, 64, n)) return error = "--jobs expects a whole number from 1 to 64, got \"" + std::string(v) + "\"", false;
      o.jobs = int(n);
    } else if (a == "--no-shop") {
      o.shop = false;
    } else if (a == "--levels") {
      if (!value()) return false;
      const std::string text = v;
      const size_t dash = text.find('-');
      if (dash == std::string::npos || !ToInt(text.substr(0, dash), 1, kMostLevel, n) ||
          !ToInt(text.substr(dash + 1), n, kMostLevel, m))
        return error = "--levels expects A-B with A <= B, " + range + ", got \"" + text + "\"", false;
      o.first = int(n);
      o.last = int(m);
    } else if (a == "--level") {
      if (!value()) return false;
      if (!ToInt(v, 1, kMostLevel, n)) return error = "--level expects a level " + range + ", got \"" + v + "\"", false;
      o.first = o.last = int(n);
    } else if (a == "--policies") {
      if (!value()) return false;
      if (!ParsePolicies(v, o.policies))
        return error = "--policies expects names from centre, gates, random, person, got \"" + std::string(v) + "\"", false;
    } else if (a == "--seed") {
      if (!value()) return false;
      if (!ToInt(v, 0, 1LL << 62, n)) return error = "--seed expects a whole number >= 0, got \"" + std::string(v) + "\"", false;
      o.seeds = {uint64_t(n)};
    } else if (a == "--seeds") {
      if (!value()) return false;
      o.seeds.clear();
      const std::string text = v;
      for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (!ToInt(text.substr(start, comma - start), 0, 1LL << 62, n))
          return error = "--seeds expects whole numbers >= 0 separated by commas, got \"" + text + "\"", false;
        o.seeds.push_back(uint64_t(n));
        start = comma + 1;
      }
    } else if (a == "--out") {
      if (!value()) return false;
      o.outDir = v;
    } else if (a == "--content") {
      if (!value()) return false;
      o.contentDir = v;
    } else if (a == "--wallet") {
      if (!value()) return false;
      levelcheck::Wallet& w = o.wallet;
      if (std::sscanf(v, "%d,%d,%d,%f", &w.incomeLevel, &w.powerLevel, &w.widthLevel, &w.money) != 4 ||
          w.incomeLevel < 1 || w.powerLevel < 1 || w.widthLevel < 1 || !(w.money >= 0))
        return error = "--wallet expects income,power,width,money (levels from 1), got \"" + std::string(v) + "\"", false;
    } else {
      return error = "unknown option \"" + a + "\"", false;
    }
  }
  if (o.policies.empty()) {
    if (o.fast) o.policies = {kBestPolicy};
    else o.policies.assign(std::begin(kAllPolicies), std::end(kAllPolicies));
  }
  return true;
}

std::unique_ptr<levelcheck::SteeringPolicy> Make(const std::string& name, uint64_t seed, int level) {
  if (name == "centre") return levelcheck::MakeHoldCentre();
  if (name == "gates") return levelcheck::MakeBetterGate();
  if (name == "person") return levelcheck::MakePerson(uint32_t(seed * 7919 + uint64_t(level)));
  return levelcheck::MakeRandomDrags(uint32_t(seed * 1000 + uint64_t(level)));
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return bool(f);
}

// The whole check with one seed, its report written into `outDir`.
levelcheck::SeedCheck CheckSeed(const Options& o, uint64_t seed, const std::string& outDir) {
  std::vector<levelcheck::LevelRuns> levels;
  std::vector<std::string> problems;
  // The best policy's career decides what every policy brings to a level; without it in the
  // list the wallet stays fresh.
  levelcheck::Wallet wallet = o.wallet;
  const bool career = o.shop && std::find(o.policies.begin(), o.policies.end(), kBestPolicy) != o.policies.end();
  std::vector<std::string> order = o.policies;
  if (career) {  // the best policy first: its earnings carry on to the next level
    order.erase(std::find(order.begin(), order.end(), kBestPolicy));
    order.insert(order.begin(), kBestPolicy);
  }
  // The person plays about as long as the best policy; started next to it, the runs that lose
  // early fill the gaps when several run at once.
  if (auto p = std::find(order.begin(), order.end(), "person"); p != order.end() && p != order.begin()) {
    order.erase(p);
    order.insert(order.begin() + 1, "person");
  }
  for (int n = o.first; n <= o.last; ++n) {
    levelcheck::LevelRuns l;
    l.level = n;
    l.walletBefore = wallet;
    levelcheck::LevelLayout layout;
    std::string error;
    if (levelcheck::ReadLevelLayout(n, layout, error)) l.finishZ = layout.finishZ;
    if (n >= levelcheck::kFirstLateLevel && error.empty()) {
      // Read from the level files, whatever the range checked: the five before may be outside it.
      std::vector<std::set<std::string>> before;
      for (int b = n - 5; b < n; ++b) {
        levelcheck::LevelLayout earlier;
        std::string ignored;
        if (b >= 1 && levelcheck::ReadLevelLayout(b, earlier, ignored)) before.push_back(levelcheck::LevelFeatures(earlier));
      }
      l.noveltyChecked = true;
      l.newThings = levelcheck::NewThings(levelcheck::LevelFeatures(layout), before);
    }
    levelcheck::Wallet next = wallet;
    // Every policy starts the level with the same wallet, so the runs of one level are
    // independent of each other: they may run at once.
    std::vector<std::function<levelcheck::RunResult()>> work;
    for (const std::string& name : order)
      work.push_back([&, name] {
        auto policy = Make(name, seed, n);
        levelcheck::RunSettings s;
        s.level = n;
        s.seed = seed + uint64_t(n);
        s.contentDir = o.contentDir;
        s.wallet = wallet;
        s.shop = career;
        return levelcheck::PlayLevel(s, *policy);
      });
    const std::vector<levelcheck::RunResult> results = levelcheck::RunAll(work, o.jobs);
    for (size_t k = 0; k < order.size(); ++k) {
      const std::string& name = order[k];
      const levelcheck::RunResult& r = results[k];
      if (career && name == kBestPolicy) next = r.atEnd;
      l.runs.push_back({name, r});
      if (r.outcome == levelcheck::Outcome::Broken)
        problems.push_back("level " + std::to_string(n) + " (" + name + "): " + r.error);
      // Every run sees the same gates with the same stats: the first run's judgement is enough.
      if (k == 0)
        for (const std::string& p : r.gateProblems) problems.push_back(p);
    }
    // The table lists the policies in the order asked for.
    std::stable_sort(l.runs.begin(), l.runs.end(), [&](const auto& a, const auto& b) {
      return std::find(o.policies.begin(), o.policies.end(), a.policy) <
             std::find(o.policies.begin(), o.policies.end(), b.policy);
    });
    wallet = next;
    std::vector<levelcheck::LevelRuns> one{l};
    std::fputs(levelcheck::FormatTable(one).c_str(), stdout);
    std::fflush(stdout);
    levels.push_back(std::move(l));
  }

  const bool allPolicies = o.policies.size() == std::size(kAllPolicies);
  const bool wholeCareer = allPolicies && career && o.first == 1 && o.last >= 20;
  for (const std::string& p : levelcheck::OutcomeProblems(levels, kBestPolicy, allPolicies)) problems.push_back(p);
  if (wholeCareer)
    for (const std::string& p : levelcheck::CurveProblems(levels, kBestPolicy, "person")) problems.push_back(p);
  if (allPolicies)
    for (const std::string& p : levelcheck::LateLevelProblems(levels, kBestPolicy, "person", "centre")) problems.push_back(p);

  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  const std::string table = levelcheck::FormatTable(levels);
  const std::string title = "# Level check (seed " + std::to_string(seed) + ")\n\n";
  const bool wrote = WriteFile(outDir + "/levelcheck.md", title + table) &&
                     WriteFile(outDir + "/levelcheck.svg", levelcheck::DifficultyChartSvg(levels, o.policies)) &&
                     WriteFile(outDir + "/levelcheck-economy.svg", levelcheck::EconomyChartSvg(levels, kBestPolicy));
  if (!wrote) problems.push_back("cannot write the report into " + outDir);
  for (const std::string& p : problems) std::printf("FAIL %s\n", p.c_str());
  std::printf("%zu levels, %zu policies, seed %llu: %s\n", levels.size(), o.policies.size(),
              static_cast<unsigned long long>(seed), problems.empty() ? "all checks pass" : "checks failed");
  return {seed, std::move(levels), std::move(problems)};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  std::string error;
  if (!Parse(argc, argv, o, help, error)) {
    std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  eng::SetLogEcho(false);
  if (!o.contentDir.empty()) eng::SetContentRoot(o.contentDir);
  if (o.seeds.size() == 1) return CheckSeed(o, o.seeds[0], o.outDir).problems.empty() ? 0 : 1;
  std::string summary;
  bool anyFailed = false;
  std::vector<levelcheck::SeedCheck> checks;
  for (uint64_t seed : o.seeds) {
    checks.push_back(CheckSeed(o, seed, o.outDir + "/seed-" + std::to_string(seed)));
    const size_t failed = checks.back().problems.size();
    anyFailed = anyFailed || failed > 0;
    summary += "seed " + std::to_string(seed) + ": " +
               (failed ? std::to_string(failed) + (failed == 1 ? " check fails" : " checks fail") : std::string("all checks pass")) + "\n";
  }
  std::fputs(summary.c_str(), stdout);
  if (!WriteFile(o.outDir + "/seeds.md", levelcheck::SeedsTable(checks, kBestPolicy))) {
    std::fprintf(stderr, "levelcheck: cannot write %s/seeds.md\n", o.outDir.c_str());
    return 1;
  }
  return anyFailed ? 1 : 0;
}
