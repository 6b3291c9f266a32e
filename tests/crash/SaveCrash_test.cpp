// Kills a process that keeps saving, at random moments, and checks after each kill that every
// key still reads a value the writer had saved: the old one or the one being written, never
// the default once a save has finished, never a torn mix.
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveSystem.h"

using game::SaveSystem;

namespace {

enum Key { kInt, kFloat, kBool, kKeyCount };
const char* const kKeyNames[kKeyCount] = {"crashInt", "crashFloat", "crashBool"};

// Shared with the writer: which step each key is being written at and which has finished.
// 0 means none.
struct Progress {
  std::atomic<int32_t> next;
  std::atomic<int32_t> pending[kKeyCount];
  std::atomic<int32_t> done[kKeyCount];
};

int32_t IntAt(int32_t step) { return step * 7919; }
float FloatAt(int32_t step) { return static_cast<float>(step) * 0.25f + 0.5f; }
bool BoolAt(int32_t step) { return step % 2 == 1; }

[[noreturn]] void RunWriter(Progress& p) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  for (;;) {
    const int32_t step = ++p.next;
    p.pending[kInt] = step;
    SaveSystem<int32_t>::Save(kKeyNames[kInt], IntAt(step));
    p.done[kInt] = step;
    p.pending[kFloat] = step;
    SaveSystem<float>::Save(kKeyNames[kFloat], FloatAt(step));
    p.done[kFloat] = step;
    p.pending[kBool] = step;
    SaveSystem<bool>::Save(kKeyNames[kBool], BoolAt(step));
    p.done[kBool] = step;
  }
}

// Loading with two different defaults tells a stored value from a fallback to the default.
template <class T>
bool LoadStored(const char* key, T a, T b, T& out) {
  const T first = SaveSystem<T>::Load(key, a);
  const T second = SaveSystem<T>::Load(key, b);
  out = first;
  return first == second;
}

// A save may have finished just before the kill without being marked done, so after the
// checks the key's done step is set to whichever step the file turned out to hold.
bool CheckKey(Key k, Progress& p, int round) {
  const int32_t done = p.done[k], pending = p.pending[k];
  bool stored = false, matches = false, isPending = false;
  switch (k) {
    case kInt: {
      int32_t v;
      stored = LoadStored<int32_t>(kKeyNames[k], -1, -2, v);
      isPending = pending != 0 && v == IntAt(pending);
      matches = (done != 0 && v == IntAt(done)) || isPending;
      break;
    }
    case kFloat: {
      float v;
      stored = LoadStored<float>(kKeyNames[k], -1.0f, -2.0f, v);
      isPending = pending != 0 && v == FloatAt(pending);
      matches = (done != 0 && v == FloatAt(done)) || isPending;
      break;
    }
    case kBool: {
      bool v;
      stored = LoadStored<bool>(kKeyNames[k], false, true, v);
      // Two values only: where both steps wrote the same one, counting it as the pending
      // step's is harmless, as both stay acceptable.
      isPending = pending != 0 && v == BoolAt(pending);
      matches = (done != 0 && v == BoolAt(done)) || isPending;
      break;
    }
    default: break;
  }
  if (!stored && done == 0) {  // nothing known saved yet
    p.pending[k] = 0;
    return true;
  }
  if (!stored) {
    std::fprintf(stderr, "round %d: %s reads the default after step %" PRId32 " was saved\n",
                 round, kKeyNames[k], done);
    return false;
  }
  if (!matches) {
    std::fprintf(stderr, "round %d: %s holds a value of neither step %" PRId32 " nor %" PRId32 "\n",
                 round, kKeyNames[k], done, pending);
    return false;
  }
  if (isPending) p.done[k] = pending;
  p.pending[k] = p.done[k].load();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                 : std::random_device{}();

  std::string dir = (std::filesystem::temp_directory_path() / "save_crash_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  eng::SetDataDirectory(dir);
  eng::DataDirectory();  // resolve once here, so the writer only saves

  void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  auto* progress = new (shared) Progress{};

  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int failures = 0, midSaveKills = 0;
  for (int round = 0; round < rounds && failures == 0; ++round) {
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    if (pid == 0) RunWriter(*progress);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "round %d: the writer ended by itself (status %d)\n", round, status);
      ++failures;
      break;
    }
    bool midSave = false;
    for (int k = 0; k < kKeyCount; ++k) {
      if (progress->pending[k] != progress->done[k]) midSave = true;
      if (!CheckKey(static_cast<Key>(k), *progress, round)) ++failures;
    }
    midSaveKills += midSave ? 1 : 0;
  }

  std::printf("seed %u: %d rounds, %" PRId32 " save steps, %d kills during a save, %d failures\n",
              seed, rounds, progress->next.load(), midSaveKills, failures);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (failures == 0 && midSaveKills == 0) {
    std::fprintf(stderr, "no kill landed during a save: nothing was tested\n");
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
