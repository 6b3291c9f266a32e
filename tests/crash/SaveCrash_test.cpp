// Kills a process that keeps saving, at random moments, and checks after each kill that every
// key's file holds a value the process had saved: the old one or the one being written, never
// nothing once a save has reached the disk, never a torn mix.
//
// Two ways of saving, the second argument: "flushed" waits after every save until the
// background writer has it on disk, so each kill lands at a known step; "busy" saves as the
// game does, without waiting, so the kill finds the writer in the middle of its work and any
// step between the last one known on disk and the last one handed over is acceptable.
#include <algorithm>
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
#include "game/flow/SaveStore.h"
#include "game/flow/SaveStream.h"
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

bool g_busy = false;

// In busy mode `pending` is the last step handed to the store and `done` the last one known to
// be on disk (after a Flush every few steps).
template <class T>
void SaveStep(Progress& p, Key k, int32_t step, T value) {
  p.pending[k] = step;
  SaveSystem<T>::Save(kKeyNames[k], value);
  if (!g_busy || step % 16 == 0) {
    game::SaveStore::Flush();
    p.done[k] = step;
  }
}

[[noreturn]] void RunWriter(Progress& p) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  eng::SetLogEcho(false);
  for (;;) {
    const int32_t step = ++p.next;
    SaveStep<int32_t>(p, kInt, step, IntAt(step));
    SaveStep<float>(p, kFloat, step, FloatAt(step));
    SaveStep<bool>(p, kBool, step, BoolAt(step));
  }
}

// The file as another program would read it: the store's own reader is not used here, so the
// checking side never takes the folder from the writer.
template <class T>
bool LoadStored(const char* key, T& out) {
  std::FILE* f = std::fopen((eng::DataDirectory() + "/" + key + ".vexil").c_str(), "rb");
  if (!f) return false;
  uint8_t bytes[256];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  return game::DecodeSaveStream(bytes, n, out);
}

// A save may have finished just before the kill without being marked done, so after the
// checks the key's done step is set to whichever step the file turned out to hold.
bool CheckKey(Key k, Progress& p, int round) {
  const int32_t done = p.done[k], pending = p.pending[k];
  bool stored = false;
  int32_t step = -1;  // the step the file holds, -1 for none in range
  auto find = [&](auto valueAt, auto value) {
    // Where steps share a value (the boolean), which one counts: flushed, the newest, as
    // both stay acceptable; busy, the oldest, since a batch cut short may still bring in a
    // step between, and the step known on disk must not pass it.
    const int32_t oldest = std::max(done, 1);
    int32_t found = -1;
    for (int32_t s = pending; s >= oldest && s >= 1; --s) {
      if (!g_busy && s != done && s != pending) continue;
      if (valueAt(s) != value) continue;
      found = s;
      if (!g_busy) break;
    }
    return found;
  };
  switch (k) {
    case kInt: {
      int32_t v;
      stored = LoadStored<int32_t>(kKeyNames[k], v);
      if (stored) step = find(IntAt, v);
      break;
    }
    case kFloat: {
      float v;
      stored = LoadStored<float>(kKeyNames[k], v);
      if (stored) step = find(FloatAt, v);
      break;
    }
    case kBool: {
      bool v;
      stored = LoadStored<bool>(kKeyNames[k], v);
      if (stored) step = find(BoolAt, v);
      break;
    }
    default: break;
  }
  // Nothing known on disk yet. The step being written stays acceptable: a batch cut short
  // is written again by the next start, from its journal.
  if (!stored && done == 0) return true;
  if (!stored) {
    std::fprintf(stderr, "round %d: %s holds no value after step %" PRId32 " was on disk\n",
                 round, kKeyNames[k], done);
    return false;
  }
  if (step < 0) {
    std::fprintf(stderr, "round %d: %s holds a value of no step from %" PRId32 " to %" PRId32 "\n",
                 round, kKeyNames[k], done, pending);
    return false;
  }
  // A save may have reached the disk just before the kill without being marked done, so the
  // key's known step becomes whichever step the file turned out to hold. In busy mode a later
  // step handed over may still arrive, from the journal of a batch cut short.
  p.done[k] = step;
  if (!g_busy) p.pending[k] = step;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  g_busy = argc > 2 && std::strcmp(argv[2], "busy") == 0;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                 : std::random_device{}();

  std::string dir = (std::filesystem::temp_directory_path() / "save_crash_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  eng::SetDataDirectory(dir);
  // Saved together in one batch when the writer is busy: the journal names these.
  game::SaveStore::SetKeys({kKeyNames[0], kKeyNames[1], kKeyNames[2]});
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

  std::printf("%s, seed %u: %d rounds, %" PRId32 " save steps, %d kills during a save, %d failures\n",
              g_busy ? "busy" : "flushed", seed, rounds, progress->next.load(), midSaveKills, failures);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (failures == 0 && midSaveKills == 0) {
    std::fprintf(stderr, "no kill landed during a save: nothing was tested\n");
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
