// Plays every shipped level headless with a few steering policies and reports how each went:
// a table per level on stdout and in levelcheck.md, the difficulty curve in levelcheck.svg
// and the economy in levelcheck-economy.svg.
//
// The levels are played as a career: before each level the player spends its balance in the
// shop (cheapest affordable upgrade first), with the money the best policy earned on the
// levels before; every policy starts a level with those same upgrades.
//
// Exits 1 when a level breaks (content errors), the best policy loses it, or any run keeps
// less than 80 % of the runner in sight (every third frame is looked at), and, when all policies ran over all levels, when the curve is off: levels 1 to 3 won by every policy; from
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
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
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
  std::map<uint64_t, levelcheck::Wallet> seedWallets;  // the same, per seed, where given
  // What the career must leave the last level checked with: a check of levels 1 to 20 hands
  // its end over to a check that starts at 21 with --wallet, so the two run side by side.
  std::optional<levelcheck::Wallet> expectWallet;
};

constexpr const char* kUsage =
    "usage: levelcheck [--fast] [--levels A-B | --level N] [--policies centre,gates,random,person]\n"
    "                  [--seed N | --seeds A,B,...] [--out DIR] [--content DIR] [--no-shop]\n"
    "                  [--wallet I,P,W,MONEY] [--wallets S:I,P,W,MONEY;...]\n"
    "                  [--expect-wallet I,P,W,MONEY] [--jobs N]\n"
    "  --fast     only the best policy (\"gates\")\n"
    "  --no-shop  every level from a fresh save, no upgrades bought\n"
    "  --wallet   the upgrade levels and balance brought to the first level checked (to try one\n"
    "             level as a career would reach it)\n"
    "  --wallets  a wallet per seed, \"seed:income,power,width,money\" separated by \";\" (the\n"
    "             wallets a check of the levels before printed); seeds not named take --wallet\n"
    "  --expect-wallet  fails unless the career leaves the last level checked with these upgrade\n"
    "             levels and balance (what a check of the levels after starts from)\n"
    "  --jobs     how many runs of a level at once, of every policy and seed (each in a process of\n"
    "             its own)\n"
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

// "income,power,width,money", all of the text.
bool ParseWallet(const char* text, levelcheck::Wallet& w) {
  int used = 0;
  return std::sscanf(text, "%d,%d,%d,%f%n", &w.incomeLevel, &w.powerLevel, &w.widthLevel, &w.money, &used) == 4 &&
         text[used] == '\0' && w.incomeLevel >= 1 && w.powerLevel >= 1 && w.widthLevel >= 1 && w.money >= 0;
}

// The wallet as --wallet reads it; the balance to float precision, so it reads back the same.
std::string WalletText(const levelcheck::Wallet& w) {
  char b[96];
  std::snprintf(b, sizeof b, "%d,%d,%d,%.9g", w.incomeLevel, w.powerLevel, w.widthLevel, double(w.money));
  return b;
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
    } else if (a == "--wallets") {
      if (!value()) return false;
      const std::string text = v;
      for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        const size_t colon = item.find(':');
        levelcheck::Wallet w;
        if (colon == std::string::npos || !ToInt(item.substr(0, colon), 0, 1LL << 62, n) ||
            !ParseWallet(item.c_str() + colon + 1, w))
          return error = "--wallets expects seed:income,power,width,money separated by \";\", got \"" + item + "\"", false;
        o.seedWallets[uint64_t(n)] = w;
        start = end + 1;
      }
    } else if (a == "--wallet" || a == "--expect-wallet") {
      if (!value()) return false;
      levelcheck::Wallet w;
      if (!ParseWallet(v, w)) return error = a + " expects income,power,width,money (levels from 1), got \"" + std::string(v) + "\"", false;
      if (a == "--wallet") o.wallet = w;
      else o.expectWallet = w;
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

// The policies in the order their runs start: the best policy first (its earnings carry on to
// the next level), then the person, who plays about as long; the runs that lose early fill the
// gaps behind them when several run at once.
std::vector<std::string> RunOrder(const Options& o, bool career) {
  std::vector<std::string> order = o.policies;
  if (career) {
    order.erase(std::find(order.begin(), order.end(), kBestPolicy));
    order.insert(order.begin(), kBestPolicy);
  }
  if (auto p = std::find(order.begin(), order.end(), "person"); p != order.end() && p != order.begin()) {
    order.erase(p);
    order.insert(order.begin() + 1, "person");
  }
  return order;
}

// A level as the check reads it: where it finishes and, from the first late level on, what it
// brings that the five before it did not have (read from the level files, whatever the range
// checked: the five before may be outside it).
levelcheck::LevelRuns ReadLevel(int n) {
  levelcheck::LevelRuns l;
  l.level = n;
  levelcheck::LevelLayout layout;
  std::string error;
  if (levelcheck::ReadLevelLayout(n, layout, error)) l.finishZ = layout.finishZ;
  if (n >= levelcheck::kFirstLateLevel && error.empty()) {
    std::vector<std::set<std::string>> before;
    for (int b = n - 5; b < n; ++b) {
      levelcheck::LevelLayout earlier;
      std::string ignored;
      if (b >= 1 && levelcheck::ReadLevelLayout(b, earlier, ignored)) before.push_back(levelcheck::LevelFeatures(earlier));
    }
    l.noveltyChecked = true;
    l.newThings = levelcheck::NewThings(levelcheck::LevelFeatures(layout), before);
  }
  return l;
}

// One seed's career as the check goes.
struct Career {
  uint64_t seed = 0;
  std::string outDir;
  levelcheck::Wallet wallet;  // what the player brings to the next level
  std::vector<levelcheck::LevelRuns> levels;
  std::vector<std::string> problems;
};

// The rules over the whole range and the report, once every level of a career is played.
levelcheck::SeedCheck FinishCareer(const Options& o, bool career, Career& c) {
  const bool allPolicies = o.policies.size() == std::size(kAllPolicies);
  const bool wholeCareer = allPolicies && career && o.first == 1 && o.last >= 20;
  std::vector<std::string>& problems = c.problems;
  for (const std::string& p : levelcheck::OutcomeProblems(c.levels, kBestPolicy, allPolicies)) problems.push_back(p);
  for (const std::string& p : levelcheck::RunnerSeenProblems(c.levels)) problems.push_back(p);
  if (wholeCareer)
    for (const std::string& p : levelcheck::CurveProblems(c.levels, kBestPolicy, "person")) problems.push_back(p);
  if (allPolicies)
    for (const std::string& p : levelcheck::LateLevelProblems(c.levels, kBestPolicy, "person", "centre")) problems.push_back(p);
  if (const auto& e = o.expectWallet) {
    const levelcheck::Wallet& w = c.wallet;
    const bool same = career && w.incomeLevel == e->incomeLevel && w.powerLevel == e->powerLevel &&
                      w.widthLevel == e->widthLevel && w.money == e->money;
    if (!career)
      problems.push_back("--expect-wallet needs the career: the best policy in the list and the shop on");
    else if (!same)
      problems.push_back("the career leaves level " + std::to_string(o.last) + " with " + WalletText(w) +
                         ", not the " + WalletText(*e) + " expected (a check starting at level " +
                         std::to_string(o.last + 1) + " from that wallet is not the same career)");
  }

  std::error_code ec;
  std::filesystem::create_directories(c.outDir, ec);
  const std::string table = levelcheck::FormatTable(c.levels);
  const std::string title = "# Level check (seed " + std::to_string(c.seed) + ")\n\n";
  const bool wrote = WriteFile(c.outDir + "/levelcheck.md", title + table) &&
                     WriteFile(c.outDir + "/levelcheck.svg", levelcheck::DifficultyChartSvg(c.levels, o.policies)) &&
                     WriteFile(c.outDir + "/levelcheck-economy.svg", levelcheck::EconomyChartSvg(c.levels, kBestPolicy));
  if (!wrote) problems.push_back("cannot write the report into " + c.outDir);
  const std::string which = o.seeds.size() > 1 ? "seed " + std::to_string(c.seed) + ": " : "";
  for (const std::string& p : problems) std::printf("FAIL %s%s\n", which.c_str(), p.c_str());
  // What a check of the levels after this range starts from (--wallet).
  if (career) std::printf("%sthe career's wallet after level %d: %s\n", which.c_str(), o.last, WalletText(c.wallet).c_str());
  std::printf("%zu levels, %zu policies, seed %llu: %s\n", c.levels.size(), o.policies.size(),
              static_cast<unsigned long long>(c.seed), problems.empty() ? "all checks pass" : "checks failed");
  return {c.seed, std::move(c.levels), std::move(problems), c.wallet};
}

// The whole check, once per seed, each report written into its career's folder. The seeds'
// careers go level by level side by side: the runs of one level, of every seed and policy,
// start from wallets already known, so they may all run at once.
std::vector<levelcheck::SeedCheck> CheckSeeds(const Options& o, std::vector<Career> careers) {
  // The best policy's career decides what every policy brings to a level; without it in the
  // list the wallet stays fresh.
  const bool career = o.shop && std::find(o.policies.begin(), o.policies.end(), kBestPolicy) != o.policies.end();
  const std::vector<std::string> order = RunOrder(o, career);
  for (Career& c : careers) {
    const auto given = o.seedWallets.find(c.seed);
    c.wallet = given != o.seedWallets.end() ? given->second : o.wallet;
  }
  for (int n = o.first; n <= o.last; ++n) {
    const levelcheck::LevelRuns read = ReadLevel(n);
    std::vector<std::function<levelcheck::RunResult()>> work;
    // Policy by policy over the seeds: the long runs (the best policy's, the person's) first.
    for (const std::string& name : order)
      for (const Career& c : careers)
        work.push_back([&, name] {
          auto policy = Make(name, c.seed, n);
          levelcheck::RunSettings s;
          s.level = n;
          s.seed = c.seed + uint64_t(n);
          s.contentDir = o.contentDir;
          s.wallet = c.wallet;
          s.shop = career;
          return levelcheck::PlayLevel(s, *policy);
        });
    const std::vector<levelcheck::RunResult> results = levelcheck::RunAll(work, o.jobs);
    for (size_t i = 0; i < careers.size(); ++i) {
      Career& c = careers[i];
      levelcheck::LevelRuns l = read;
      l.walletBefore = c.wallet;
      levelcheck::Wallet next = c.wallet;
      for (size_t k = 0; k < order.size(); ++k) {
        const std::string& name = order[k];
        const levelcheck::RunResult& r = results[k * careers.size() + i];
        if (career && name == kBestPolicy) next = r.atEnd;
        l.runs.push_back({name, r});
        if (r.outcome == levelcheck::Outcome::Broken)
          c.problems.push_back("level " + std::to_string(n) + " (" + name + "): " + r.error);
        // Every run sees the same gates with the same stats: the first run's judgement is enough.
        if (k == 0)
          for (const std::string& p : r.gateProblems) c.problems.push_back(p);
      }
      // The table lists the policies in the order asked for.
      std::stable_sort(l.runs.begin(), l.runs.end(), [&](const auto& a, const auto& b) {
        return std::find(o.policies.begin(), o.policies.end(), a.policy) <
               std::find(o.policies.begin(), o.policies.end(), b.policy);
      });
      c.wallet = next;
      if (careers.size() > 1) std::printf("Seed %llu: ", static_cast<unsigned long long>(c.seed));
      std::vector<levelcheck::LevelRuns> one{l};
      std::fputs(levelcheck::FormatTable(one).c_str(), stdout);
      std::fflush(stdout);
      c.levels.push_back(std::move(l));
    }
  }
  std::vector<levelcheck::SeedCheck> checks;
  for (Career& c : careers) checks.push_back(FinishCareer(o, career, c));
  return checks;
}

}  // namespace

int main(int argc, char** argv) {
  eng::Runtime runtime;  // the caches, log, services and saves of the whole run
  runtime.MakeCurrent();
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
  std::vector<Career> careers;
  for (uint64_t seed : o.seeds)
    careers.push_back({seed, o.seeds.size() == 1 ? o.outDir : o.outDir + "/seed-" + std::to_string(seed), {}, {}, {}});
  const std::vector<levelcheck::SeedCheck> checks = CheckSeeds(o, std::move(careers));
  if (checks.size() == 1) return checks[0].problems.empty() ? 0 : 1;
  std::string summary;
  bool anyFailed = false;
  for (const levelcheck::SeedCheck& c : checks) {
    const size_t failed = c.problems.size();
    anyFailed = anyFailed || failed > 0;
    summary += "seed " + std::to_string(c.seed) + ": " +
               (failed ? std::to_string(failed) + (failed == 1 ? " check fails" : " checks fail") : std::string("all checks pass")) + "\n";
  }
  std::fputs(summary.c_str(), stdout);
  // What a check of the levels after this range takes with --wallets.
  if (o.shop && std::find(o.policies.begin(), o.policies.end(), kBestPolicy) != o.policies.end()) {
    std::string wallets;
    for (const levelcheck::SeedCheck& c : checks)
      wallets += (wallets.empty() ? "" : ";") + std::to_string(c.seed) + ":" + WalletText(c.walletAfter);
    std::printf("--wallets \"%s\"\n", wallets.c_str());
  }
  if (!WriteFile(o.outDir + "/seeds.md", levelcheck::SeedsTable(checks, kBestPolicy))) {
    std::fprintf(stderr, "levelcheck: cannot write %s/seeds.md\n", o.outDir.c_str());
    return 1;
  }
  return anyFailed ? 1 : 0;
}
