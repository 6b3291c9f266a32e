// Plays many levels in a row with the soak bot and watches for what a long session shows and
// a short test does not: memory that keeps growing, pools that keep growing, a level that
// never ends, a coin that does not fly, a kill that is not heard for another sound. Prints
// resident memory and the pool sizes at the start and every --report-every levels; exits 1
// when a check fails. Sanitizer reports end the process by themselves.
//
//   soak_bot [--levels N] [--warmup N] [--report-every N] [--seed N] [--max-level-seconds S]
//
// The long soak, in the dev build (ASan, UBSan, LSan):
//   cmake --preset dev -G Ninja && cmake --build --preset dev --target soak_bot
//   build/dev/tests/soak/soak_bot --levels 1000
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SoakBot.h"
#include "SoakWatch.h"
#include "app/common/AppOptions.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "game/common/Tags.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace {

// Resident memory settles over the first hundred or so levels (the sanitizers' allocator keeps
// freed blocks a while); shorter runs print it but do not judge it. The pools are sized up
// front, so their growth is judged on any run.
constexpr int64_t kLevelsToJudgeMemory = 200;

struct Options {
  int64_t levels = 1000;
  int64_t warmup = -1;  // levels before the sizes must stop growing; default a tenth
  int64_t reportEvery = 100;
  uint64_t seed = 1;
  double maxLevelSeconds = 600;
};

constexpr const char* kUsage =
    "usage: soak_bot [--levels N] [--warmup N] [--report-every N] [--seed N] [--max-level-seconds S]\n";

// Past these a soak would not end in any useful time.
constexpr long long kMostLevels = 1'000'000;
constexpr double kLongestLevelSeconds = 86400;

// A whole decimal number from lo to hi, all of the text.
bool ToInt(const char* text, long long lo, long long hi, long long& out) {
  if (!*text) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

// False with one line in `error` for a bad flag or value; --help sets `help`.
bool ParseOptions(int argc, char** argv, Options& o, bool& help, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      help = true;
      continue;
    }
    const bool known = flag == "--levels" || flag == "--warmup" || flag == "--report-every" || flag == "--seed" ||
                       flag == "--max-level-seconds";
    if (!known) return error = "unknown option \"" + flag + "\"", false;
    if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return error = flag + " needs a value", false;
    const char* value = argv[++i];
    const std::string got = ", got \"" + std::string(value) + "\"";
    long long n = 0;
    if (flag == "--max-level-seconds") {
      char* end = nullptr;
      const double d = std::strtod(value, &end);
      if (!*value || *end || !(d >= 1 && d <= kLongestLevelSeconds))
        return error = "--max-level-seconds expects seconds from 1 to 86400" + got, false;
      o.maxLevelSeconds = d;
    } else if (flag == "--seed") {
      if (!ToInt(value, 0, 1LL << 62, n)) return error = "--seed expects a whole number >= 0" + got, false;
      o.seed = uint64_t(n);
    } else {
      const long long lo = flag == "--warmup" ? 0 : 1;
      if (!ToInt(value, lo, kMostLevels, n))
        return error = flag + " expects a whole number from " + std::to_string(lo) + " to 1000000" + got, false;
      (flag == "--levels" ? o.levels : flag == "--warmup" ? o.warmup : o.reportEvery) = n;
    }
  }
  if (o.warmup < 0) o.warmup = std::max<int64_t>(1, o.levels / 10);
  if (o.warmup >= o.levels) return error = "--warmup must be below --levels", false;
  return true;
}

}  // namespace

using namespace soak;

int main(int argc, char** argv) {
  eng::Runtime runtime;  // the caches, log, services and saves of the whole run
  runtime.MakeCurrent();
  Options o;
  bool help = false;
  std::string error;
  if (!ParseOptions(argc, argv, o, help, error)) {
    std::fprintf(stderr, "soak_bot: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  namespace fs = std::filesystem;
  std::string dataDir = (fs::temp_directory_path() / "soak_XXXXXX").string();
  if (!mkdtemp(dataDir.data())) {
    std::fprintf(stderr, "soak: cannot make a data folder\n");
    return 2;
  }
  app::AppOptions appOptions;
  appOptions.headless = true;
  appOptions.seed = o.seed;
  appOptions.seedGiven = true;
  appOptions.dataDir = dataDir;
  eng::SetLogEcho(false);

  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::printf("soak: FAIL: %s\n", what.c_str());
    ++failures;
  };
  {
    app::GameApp game;
    std::string error;
    if (!game.Start(appOptions, error)) {
      std::fprintf(stderr, "soak: the game did not start: %s\n", error.c_str());
      return 2;
    }
    soak::SoakBot bot(game);
    // Warm-up: the pools and buffers grow to what the largest level needs while the levels are
    // first played; from the end of the warm-up on, nothing may grow any more.
    const int64_t warmup = o.warmup;
    Sizes baseline;
    double baselineRss = 0, baselineHeap = 0;
    bool haveBaseline = false;
    std::map<std::string, int> errorLines;
    double peakRss = 0;

    auto report = [&](int64_t level) {
      const Sizes s = Sizes::Of(game.world());
      const double rss = ResidentMegabytes();
      peakRss = std::max(peakRss, rss);
      std::printf("soak: level %lld: rss %.1f MB, heap in use %.2f MB, %s (won %lld, failed %lld)\n",
                  static_cast<long long>(level), rss, HeapMegabytes(), s.Text().c_str(), static_cast<long long>(bot.wins()), static_cast<long long>(bot.fails()));
      std::fflush(stdout);
      if (!haveBaseline && level >= warmup) {
        baseline = s;
        baselineRss = rss;
        baselineHeap = HeapMegabytes();
        haveBaseline = true;
      }
    };
    report(0);
    int64_t reported = 0;
    // Pooled copies still active when a level starts: the pool reuses only an inactive copy at
    // the front of its queue, and makes a new one for good otherwise.
    int64_t startsSeen = 0, levelsWithBusyCopies = 0;
    size_t mostBusyCopies = 0;
    HandOutCounter handOuts;
    CoinWatch coins;
    PoolGrowthWatch growth;
    int64_t mostHandOuts = 0, mostHandOutsLevel = 0;
    while (bot.levelsEnded() < o.levels) {
      const int64_t before = bot.levelsEnded();
      bot.StepFrame();
      handOuts.Observe(game.world());
      coins.Observe(game.world());
      growth.Observe(game.world(), bot.levelsEnded() + 1);
      if (bot.levelsStarted() != startsSeen) {
        startsSeen = bot.levelsStarted();
        if (const int64_t n = handOuts.TakeCount(); n > mostHandOuts) {
          mostHandOuts = n;
          mostHandOutsLevel = startsSeen - 1;
        }
        const size_t busy = BusyPooledCopies(game.world());
        if (busy > 0) {
          ++levelsWithBusyCopies;
          mostBusyCopies = std::max(mostBusyCopies, busy);
        }
      }
      if (!bot.problem().empty()) {
        fail(bot.problem());
        break;
      }
      if (bot.levelSeconds() > o.maxLevelSeconds) {
        fail("level " + std::to_string(before + 1) + " did not end in " + std::to_string(o.maxLevelSeconds) + " s");
        break;
      }
      if (bot.levelsEnded() == before) continue;
      // A level reached for the first time brings its template into the cache, and may raise
      // the smashers made with each level: memory that grows once and stays. The memory
      // baseline moves past it, so what is judged is growth while levels already seen repeat.
      if (haveBaseline) {
        const Sizes now = Sizes::Of(game.world());
        if (now.templatesCached > baseline.templatesCached || now.smashersPerLevel > baseline.smashersPerLevel) {
          std::printf("soak: level %lld: memory baseline moved (templates cached %zu -> %zu, smashers per level %zu -> %zu)\n",
                      static_cast<long long>(bot.levelsEnded()), baseline.templatesCached, now.templatesCached,
                      baseline.smashersPerLevel, now.smashersPerLevel);
          baseline.templatesCached = now.templatesCached;
          baseline.smashersPerLevel = now.smashersPerLevel;
          baselineRss = ResidentMegabytes();
          baselineHeap = HeapMegabytes();
        }
      }
      // The log keeps every line by design; the bot reads the errors and then lets them go,
      // so its own reading does not show up as growth.
      for (size_t i = 0; i < eng::LogLines().size(); ++i)
        if (eng::LogLevels()[i] == eng::LogLevel::Error) ++errorLines[eng::LogLines()[i]];
      eng::ClearLog();
      const int64_t level = bot.levelsEnded();
      if (level % o.reportEvery == 0 || (level == warmup && !haveBaseline)) {
        report(level);
        reported = level;
      }
    }
    if (reported != bot.levelsEnded()) report(bot.levelsEnded());

    const Sizes end = Sizes::Of(game.world());
    if (haveBaseline) {
      for (const auto& [tag, n] : end.pools)
        if (n > baseline.pools[tag])
          fail("pool " + tag + " grew after the warm-up: " + std::to_string(baseline.pools[tag]) + " -> " +
               std::to_string(n));
      if (end.tweenRecords > baseline.tweenRecords)
        fail("tween records grew after the warm-up: " + std::to_string(baseline.tweenRecords) + " -> " +
             std::to_string(end.tweenRecords));
      // Judged at any length: what a level leaves behind piles up from the first levels. The
      // count moves with the size of the level in play (up to about a third between the
      // shipped levels); a level's objects kept each level is many times that.
      if (double(end.components) > 1.5 * double(baseline.components))
        fail("components grew after the warm-up: " + std::to_string(baseline.components) + " -> " +
             std::to_string(end.components));
      {
        const double heapNow = HeapMegabytes();
        if (heapNow > 2 + 1.5 * baselineHeap) {
          char text[160];
          std::snprintf(text, sizeof text, "heap in use grew from %.2f to %.2f MB after the warm-up", baselineHeap,
                        heapNow);
          fail(text);
        }
      }
      // Allocator noise is a few megabytes; a leak of a level's worth each level is far more.
      const double grown = ResidentMegabytes() - baselineRss;
      if (o.levels < kLevelsToJudgeMemory) {
        std::printf("soak: memory not judged: it settles over the first hundred or so levels, so %lld levels cannot "
                    "tell (needs %lld)\n",
                    static_cast<long long>(o.levels), static_cast<long long>(kLevelsToJudgeMemory));
      } else {
        if (grown > 16 + 0.05 * baselineRss) {
          char text[160];
          std::snprintf(text, sizeof text, "resident memory grew by %.1f MB after the warm-up (%.1f MB then)", grown,
                        baselineRss);
          fail(text);
        }
        // What the game holds moves with the level in play (and the kept records) by up to a
        // few hundred kilobytes; a kilobyte kept per level for 1,000 levels is above that.
        const double heapGrown = HeapMegabytes() - baselineHeap;
        if (heapGrown > 0.5 + 0.02 * baselineHeap) {
          char text[160];
          std::snprintf(text, sizeof text, "heap in use grew by %.2f MB after the warm-up (%.2f MB then)", heapGrown,
                        baselineHeap);
          fail(text);
        }
      }
    }
    // Not a fault by itself (an enemy killed at the end of a level is freed a second into the
    // next), but what makes a pool grow while it is small: worth seeing next to the sizes.
    if (levelsWithBusyCopies > 0)
      std::printf("soak: %lld of %lld levels started with pooled copies still active (up to %zu)\n",
                  static_cast<long long>(levelsWithBusyCopies), static_cast<long long>(startsSeen), mostBusyCopies);
    std::printf("soak: %s\n", growth.Text().c_str());
    // The enemy pool is made at start for the longest level's turnover: growing at all, warm-up
    // or not, means it is too small (or, with a copy held by nobody, that one was not returned).
    if (growth.leaks() > 0) fail("an enemy copy stayed active with nobody holding it: not returned to the pool");
    else if (growth.grownBy() > 0) fail("the enemy pool grew: a level handed out more copies than the pool holds "
                                        "while its oldest enemy still chased");
    if (coins.stuck()) fail("a UI coin stayed in flight far longer than a flight lasts");
    std::printf("soak: UI coins: %zu made, %zu in flight at once at most\n", end.pools.count("UI coins") ? end.pools.at("UI coins") : size_t(0),
                coins.mostInFlight());
    // The coin pool is sized for ordinary play: a kill whose coin does not fly is a fault.
    if (auto* ui = game::UIManager::Instance) {
      std::printf("soak: coin bursts: %lld sent, %lld cut short, %lld coins not shown\n",
                  static_cast<long long>(ui->CoinBurstsSent()), static_cast<long long>(ui->CoinBurstsCutShort()),
                  static_cast<long long>(ui->CoinsNotShown()));
      if (ui->CoinsNotShown() > 0)
        fail(std::to_string(ui->CoinsNotShown()) + " coins were not shown: every coin was flying");
    }
    // Kills share their throttle with one another (a crowd dying at once is one sound); any
    // other sound that silences a kill is a fault.
    if (auto* sound = game::SoundManager::Instance)
      for (const auto& [tag, counts] : sound->requestCounts()) {
        if (counts.asked == 0) continue;
        std::string refused;
        for (const auto& [holder, n] : counts.refusedBy) {
          if (n == 0) continue;
          refused += (refused.empty() ? "" : ", ") + holder + " " + std::to_string(n);
          if (tag == game::sound_tags::kOnEnemyDied && holder != tag)
            fail(std::to_string(n) + " kill sounds were refused while " + holder + " held the throttle");
        }
        std::printf("soak: sound %s: asked %lld, played %lld%s%s\n", tag.c_str(), static_cast<long long>(counts.asked),
                    static_cast<long long>(counts.played), refused.empty() ? "" : ", refused while these held the throttle: ",
                    refused.c_str());
      }
    std::printf("soak: most hand-outs in one level: %lld (level %lld of the run); most tweens at once: %zu\n",
                static_cast<long long>(mostHandOuts), static_cast<long long>(mostHandOutsLevel),
                game.world().Get<eng::TweenSystem>().peakActive());
    for (const auto& [line, count] : errorLines) std::printf("soak: logged %d x: %s\n", count, line.c_str());
    std::printf("soak: %lld levels (won %lld, failed %lld), peak rss %.1f MB\n",
                static_cast<long long>(bot.levelsEnded()), static_cast<long long>(bot.wins()),
                static_cast<long long>(bot.fails()), peakRss);
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  std::printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
