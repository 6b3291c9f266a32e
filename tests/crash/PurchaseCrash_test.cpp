// A purchase is all or nothing: a process that keeps buying the income upgrade is killed, and
// the next start of the game must find the balance and the level of one and the same moment,
// never the price paid without the level or the level without the price.
//
// First one kill placed exactly between the two files of a purchase (the store's after-file
// hook kills the process there), then a loop of kills at random moments. Each round's process
// is a real start of the game's money manager and income button on the data folder the last
// one was killed in, and reports what it loaded; the check is against the one balance each
// level can have. Each process also saves the balance on its own between purchases, as kills
// do, so a purchase whose files failed while a later balance save landed would show.
//
//   purchase_crash_test [ROUNDS] [SEED or -] [full-disk]
// full-disk: the data folder is a small tmpfs with one free page (root only; exit 77 without),
// where the purchase's journal takes the page and its files cannot be written.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveStream.h"
#include "game/flow/SaveSystem.h"

namespace {

constexpr float kStartBalance = 1000000;
constexpr float kPrice = 5;  // a flat price keeps every balance exact over thousands of levels

// The money manager and the income button, nothing else: the missing managers are skipped.
const char* const kScene = R"({"objects": [
  {"name": "Money", "components": [{"type": "MoneyManager", "sendingMoneyInUI": "Particle"}]},
  {"name": "Income", "components": [{"type": "IncrementalIncomeController",
    "startingCost": 5, "costUpgradeRate": 0, "upgradeRate": 0}]}]})";

struct Shared {
  std::atomic<int32_t> started;  // the round whose process has loaded its state
  std::atomic<int32_t> level;    // what it loaded
  std::atomic<float> balance;
  std::atomic<int32_t> bought;     // purchases made by the round's process
  std::atomic<int32_t> midBatch;   // 1 while a batch has files still to write
};
Shared* g_shared = nullptr;

void KillBetweenTheFiles(size_t done, size_t total) {
  if (total > 1 && done < total) raise(SIGKILL);
}
void MarkBatch(size_t done, size_t total) { g_shared->midBatch = (total > 1 && done < total) ? 1 : 0; }

// One start of the game: load, report, then buy (forever, or `purchases` times and exit).
[[noreturn]] void RunBuyer(int32_t round, int purchases, bool killBetween, unsigned seed) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  eng::SetLogEcho(false);
  game::SaveStore::SetAfterFileHook(killBetween ? KillBetweenTheFiles : MarkBatch);
  auto world = std::make_unique<eng::World>();
  if (eng::LoadSceneText(*world, kScene, "scene.json") <= 0) std::_Exit(3);
  world->Step(1.0f / 60);
  auto* income = game::IncrementalIncomeController::Instance;
  auto* money = game::MoneyManager::Instance;
  if (!income || !money) std::_Exit(3);
  g_shared->level = income->GetLevel();
  g_shared->balance = money->totalMoney;
  g_shared->bought = 0;
  g_shared->started = round;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pauseUs(0, 300);
  for (int i = 0; purchases < 0 || i < purchases; ++i) {
    income->OnClick();
    ++g_shared->bought;
    usleep(static_cast<useconds_t>(pauseUs(rng)));
    // The balance saved again on its own, as every kill saves it.
    game::SaveSystem<float>::Save("totalMoney", money->totalMoney);
  }
  game::SaveStore::Flush();
  std::_Exit(0);
}

pid_t StartBuyer(int32_t round, int purchases, bool killBetween, unsigned seed) {
  const pid_t pid = fork();
  if (pid == 0) RunBuyer(round, purchases, killBetween, seed);
  return pid;
}

bool WaitStarted(int32_t round) {
  for (int i = 0; i < 20000 && g_shared->started != round; ++i) usleep(100);
  return g_shared->started == round;
}

int WaitEnd(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The balance after reaching `level` from level 1, by the game's own steps.
float BalanceAt(int32_t level) {
  float b = kStartBalance;
  for (int32_t l = 1; l < level; ++l) b = std::max(b - kPrice, 0.0f);
  return b;
}

template <class T>
bool ReadFile(const std::string& dir, const char* key, T& out) {
  std::ifstream in(dir + "/" + key + ".vexil", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return game::DecodeSaveStream(bytes.data(), bytes.size(), out);
}

// Fills the file system of `dir` but for one page (a tmpfs counts in pages).
bool LeaveOneFreePage(const std::string& dir) {
  const std::string filler = dir + "/filler";
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0) return false;
  char page[4096];
  std::memset(page, 'x', sizeof page);
  while (write(fd, page, sizeof page) == ssize_t(sizeof page)) {
  }
  struct stat st {};
  const bool ok = fstat(fd, &st) == 0 && st.st_size > 4096 && ftruncate(fd, st.st_size / 4096 * 4096 - 4096) == 0;
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  const unsigned seed = argc > 2 && std::strcmp(argv[2], "-") != 0
                            ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                            : std::random_device{}();
  // On a small file system of its own with one free page: the purchase's journal takes it.
  const bool fullDisk = argc > 3 && std::strcmp(argv[3], "full-disk") == 0;
  std::string dir = (std::filesystem::temp_directory_path() / "purchase_crash_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  if (fullDisk) {
    if (geteuid() != 0 || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
      std::printf("skipped: a full disk needs root to mount a small tmpfs\n");
      std::filesystem::remove(dir);
      return 77;
    }
  }
  eng::SetDataDirectory(dir);
  {
    std::ofstream out(dir + "/totalMoney.vexil", std::ios::binary);
    const std::vector<uint8_t> bytes = game::EncodeSaveStream(kStartBalance);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  if (fullDisk && !LeaveOneFreePage(dir)) {
    std::fprintf(stderr, "could not fill the tmpfs\n");
    umount2(dir.c_str(), MNT_DETACH);
    return 1;
  }
  void* shared = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  g_shared = new (shared) Shared{};
  int failures = 0;
  auto check = [&](int32_t round, const char* when) {
    const int32_t level = g_shared->level;
    const float balance = g_shared->balance;
    if (level < 1 || balance != BalanceAt(level)) {
      std::fprintf(stderr, "%s (round %d): level %d with a balance of %.2f; that level has %.2f\n", when,
                   round, level, double(balance), double(BalanceAt(level)));
      ++failures;
    }
  };

  // 1. Killed between the two files of one purchase: on disk the pair is half written, and
  //    the next start puts it together again. (On a full disk no file of it is written.)
  if (!fullDisk) {
  const int status = WaitEnd(StartBuyer(1, 1, true, seed));
  int32_t fileLevel = 0;
  float fileBalance = 0;
  const bool levelNew = ReadFile(dir, "incomeLevel", fileLevel) && fileLevel == 2;
  const bool moneyNew = ReadFile(dir, "totalMoney", fileBalance) && fileBalance == BalanceAt(2);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || levelNew == moneyNew ||
      !std::filesystem::exists(dir + "/saves.journal")) {
    std::fprintf(stderr, "the kill between the two files of a purchase did not happen as planned\n");
    return 1;
  }
  const int restartStatus = WaitEnd(StartBuyer(2, 0, false, seed));
  if (!WIFEXITED(restartStatus) || g_shared->started != 2) {
    std::fprintf(stderr, "the start after the kill did not run\n");
    return 1;
  }
  check(2, "after a kill between the two files");
  if (g_shared->level != 2) {
    std::fprintf(stderr, "after a kill between the two files the purchase was lost (level %d)\n",
                 int(g_shared->level));
    ++failures;
  }
  }

  // 2. Kills at random moments while the process keeps buying.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int midBatchKills = 0, buyingKills = 0;
  long purchases = 0;
  const int32_t first = 3, last = first + rounds;
  for (int32_t round = first; round <= last && failures == 0; ++round) {
    const bool final = round == last;  // only loads, to check the last kill
    g_shared->midBatch = 0;
    const pid_t pid = StartBuyer(round, final ? 0 : -1, false, seed + unsigned(round));
    if (!WaitStarted(round)) {
      std::fprintf(stderr, "round %d: the game did not start\n", round);
      kill(pid, SIGKILL);
      WaitEnd(pid);
      return 1;
    }
    check(round, "after a kill during purchases");
    if (final) {
      WaitEnd(pid);
      break;
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    WaitEnd(pid);
    midBatchKills += g_shared->midBatch.load();
    buyingKills += g_shared->bought > 0 ? 1 : 0;
    purchases += g_shared->bought;
  }

  std::printf("%sseed %u: %d kills, %d of them after purchases began, %d between the files of a batch, "
              "%ld purchases, level %d reached, %d failures\n",
              fullDisk ? "one free page: " : "", seed, rounds, buyingKills, midBatchKills, purchases,
              int(g_shared->level), failures);
  if (fullDisk) umount2(dir.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (failures == 0 && buyingKills == 0) {
    std::fprintf(stderr, "no kill landed during purchases: nothing was tested\n");
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
