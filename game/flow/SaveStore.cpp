#include "game/flow/SaveStore.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Threads.h"
#include "game/flow/SaveJournal.h"

namespace game {
namespace {

using eng::kThreadsAvailable;

constexpr const char* kLockName = "saves.lock";
constexpr const char* kJournalName = "saves.journal";
// Room for any number or boolean stream, so saving one never allocates.
constexpr size_t kSmallValueBytes = 64;
// More keys than the game saves (about a dozen); more only grow the writer's lists.
constexpr size_t kRoomForKeys = 64;

std::string TemporaryName(const std::string& path) {
  return path + "." + std::to_string(::getpid()) + ".tmp";
}

// "<file>.<pid>.tmp", or "<file>.vexil.tmp" from builds whose temporary names were shared.
bool IsOurTemporary(const char* name) {
  const size_t n = std::strlen(name);
  if (n < 5 || std::strcmp(name + n - 4, ".tmp") != 0) return false;
  size_t i = n - 4;
  size_t digits = 0;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) {
    --i;
    ++digits;
  }
  if (digits > 0 && i > 1 && name[i - 1] == '.') return true;
  return n > 10 && std::strcmp(name + n - 10, ".vexil.tmp") == 0;
}

struct Slot {
  std::string name, extension, fileName, path, temp;
  std::vector<uint8_t> latest;   // the last value saved; guarded by the store's mutex
  std::vector<uint8_t> writing;  // the writer's copy while it writes
  bool dirty = false;            // saved since the writer last took it
  bool inFlight = false;         // being written
  bool leftAlone = false;        // an unreadable file: never written this session (main thread)
};

class Store {
 public:
  Store() {
    // The writer's lists have room for a batch of every key the game has and the journal of
    // it, so the writer allocates nothing while the game plays either.
    batch_.reserve(kRoomForKeys);
    entries_.reserve(kRoomForKeys);
    journalBytes_.reserve(kRoomForKeys * (kSmallValueBytes + 64));
  }
  ~Store() { Shutdown(); }

  void Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size) {
    EnsureFolder();
    DrainMessages();
    if (!canSave_) return;
    Slot* s = Find(name, extension);
    if (!s) s = Add(name, extension, true);
    if (s->leftAlone) return;
    {
      std::lock_guard<std::mutex> lk(m_);
      s->latest.assign(data, data + size);
      s->dirty = true;
      work_ = true;
    }
    if (background_) {
      StartWriter();
      wake_.notify_one();
    } else if (groupDepth_ == 0) {
      WriteNow();
    }
  }

  SaveFileRead Get(std::string_view name, const std::string& extension, std::vector<uint8_t>& bytes) {
    EnsureFolder();
    DrainMessages();
    Slot* s = Find(name, extension);
    if (s) {
      std::lock_guard<std::mutex> lk(m_);
      if (s->dirty || s->inFlight) {
        bytes = s->latest;
        return SaveFileRead::Read;
      }
    } else {
      s = Add(name, extension, false);
    }
    std::string reason;
    const SaveFileRead result = ReadSaveFile(s->path, bytes, reason);
    if (result == SaveFileRead::Unreadable && !s->leftAlone) LeaveAlone(*s, reason);
    return result;
  }

  void Flush() {
    WaitIdle();
    if (!background_) WriteNow();
    DrainMessages();
    if (persistHook_) persistHook_();
  }

  void PushNow() {
    if (background_) wake_.notify_one();
    else WriteNow();
    if (persistHook_) persistHook_();
  }

  void Close() {
    Flush();
    CloseFolder();
  }

  bool CanSave() {
    EnsureFolder();
    return canSave_;
  }

  void BeginBatch() {
    std::lock_guard<std::mutex> lk(m_);
    ++groupDepth_;
  }

  void EndBatch() {
    bool release = false;
    {
      std::lock_guard<std::mutex> lk(m_);
      release = --groupDepth_ == 0;
    }
    if (!release) return;
    if (background_) wake_.notify_one();
    else WriteNow();
  }

  void SetBackgroundWriter(bool on) {
    WaitIdle();
    background_ = on && kThreadsAvailable;
  }

  void (*persistHook_)() = nullptr;
  void (*afterFileHook_)(size_t, size_t) = nullptr;

 private:
  // --- the data folder (main thread) ---

  void EnsureFolder() {
    const std::string& dir = eng::DataDirectory();
    if (folderOpen_ && dir == folder_) return;
    CloseFolder();
    OpenFolder(dir);
  }

  void OpenFolder(const std::string& dir) {
    folder_ = dir;
    folderOpen_ = true;
    canSave_ = true;
    journalPath_ = folder_ + "/" + kJournalName;
    journalTemp_ = TemporaryName(journalPath_);
    const std::string lockPath = folder_ + "/" + kLockName;
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A folder that takes no lock file takes no saves either; each save says why it failed.
    if (lockFd_ < 0) return;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      eng::Log("SaveSystem: the data folder " + folder_ +
               " is in use by another copy of the game; playing without saving");
      ::close(lockFd_);
      lockFd_ = -1;
      canSave_ = false;
      return;
    }
    RemoveStaleTemporaries();
    ReplayJournal();
  }

  void CloseFolder() {
    if (!folderOpen_) return;
    WaitIdle();
    {
      std::lock_guard<std::mutex> lk(m_);
      slots_.clear();
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // closing the file lets go of the lock
    lockFd_ = -1;
    folderOpen_ = false;
    canSave_ = false;
    DrainMessages();
  }

  // Left by a copy killed while it wrote; with the lock held, no other copy is writing.
  void RemoveStaleTemporaries() {
    DIR* d = ::opendir(folder_.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
      if (!IsOurTemporary(e->d_name)) continue;
      struct stat st {};
      if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
  }

  // A journal left behind means the last run died inside a batch: write the batch again.
  void ReplayJournal() {
    std::vector<uint8_t> bytes;
    std::string reason;
    const SaveFileRead read = ReadSaveFile(journalPath_, bytes, reason);
    if (read == SaveFileRead::Missing) return;
    std::vector<DecodedJournalEntry> entries;
    if (read == SaveFileRead::Unreadable || !DecodeJournal(bytes, entries)) {
      eng::Log("SaveSystem: " + journalPath_ + " is not a whole save journal; removed it");
      ::unlink(journalPath_.c_str());
      return;
    }
    for (const DecodedJournalEntry& e : entries) {
      const std::string path = folder_ + "/" + e.fileName;
      std::string error;
      if (!ReplaceFile(path, TemporaryName(path), e.bytes.data(), e.bytes.size(), error))
        eng::Log("SaveSystem: " + error);
    }
    SyncDirectory(folder_);
    ::unlink(journalPath_.c_str());
    SyncDirectory(folder_);
    eng::Logf("SaveSystem: wrote again the %zu saves of a batch the last run left half done", entries.size());
  }

  Slot* Find(std::string_view name, const std::string& extension) {
    for (auto& s : slots_)
      if (s->name == name && s->extension == extension) return s.get();
    return nullptr;
  }

  Slot* Add(std::string_view name, const std::string& extension, bool probe) {
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slot->extension = extension;
    slot->fileName = slot->name + "." + extension;
    slot->path = folder_ + "/" + slot->fileName;
    slot->temp = TemporaryName(slot->path);
    slot->latest.reserve(kSmallValueBytes);
    slot->writing.reserve(kSmallValueBytes);
    if (probe) {
      // A key saved before it was ever loaded: an unreadable file there is still not ours
      // to replace.
      std::vector<uint8_t> bytes;
      std::string reason;
      if (ReadSaveFile(slot->path, bytes, reason) == SaveFileRead::Unreadable) LeaveAlone(*slot, reason);
    }
    Slot* raw = slot.get();
    std::lock_guard<std::mutex> lk(m_);
    slots_.push_back(std::move(slot));
    return raw;
  }

  void LeaveAlone(Slot& s, const std::string& reason) {
    s.leftAlone = true;
    eng::Log("SaveSystem: cannot read " + s.path + " (" + reason +
             "); using the default, and the file is left as it is");
  }

  // Lines from the writer thread go into the log here, on the main thread.
  void DrainMessages() {
    if (!hasMessages_.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lk(m_);
      lines.swap(messages_);
      hasMessages_.store(false, std::memory_order_release);
    }
    for (const std::string& line : lines) eng::Log(line);
  }

  // --- the writer ---

  void StartWriter() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { RunWriter(); });
  }

  void RunWriter() {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      wake_.wait(lk, [this] { return stop_ || (work_ && groupDepth_ == 0); });
      if (work_ && groupDepth_ == 0) {
        WriteBatch(lk);
        continue;
      }
      if (stop_) return;
    }
  }

  void WriteNow() {
    std::unique_lock<std::mutex> lk(m_);
    if (work_ && groupDepth_ == 0) WriteBatch(lk);
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lk(m_);
    if (!background_ || !thread_.joinable() || groupDepth_ > 0) return;
    wake_.notify_one();
    idle_.wait(lk, [this] { return !work_ && !writing_; });
  }

  // Takes every changed key's latest value and writes them, the lock released meanwhile.
  void WriteBatch(std::unique_lock<std::mutex>& lk) {
    batch_.clear();
    batch_.reserve(slots_.size());
    for (auto& s : slots_) {
      if (!s->dirty) continue;
      s->writing.assign(s->latest.begin(), s->latest.end());
      s->dirty = false;
      s->inFlight = true;
      batch_.push_back(s.get());
    }
    work_ = false;
    writing_ = true;
    lk.unlock();
    WriteFiles();
    lk.lock();
    for (Slot* s : batch_) s->inFlight = false;
    writing_ = false;
    idle_.notify_all();
  }

  // The folder and the slots stay as they are while this runs: changing either waits for
  // the writer to be idle.
  void WriteFiles() {
    const size_t total = batch_.size();
    if (total == 0) return;
    std::string error;
    if (total > 1) {
      entries_.clear();
      entries_.reserve(total);
      for (Slot* s : batch_) entries_.push_back({&s->fileName, &s->writing});
      EncodeJournal(entries_.data(), entries_.size(), journalBytes_);
      if (!ReplaceFile(journalPath_, journalTemp_, journalBytes_.data(), journalBytes_.size(), error)) {
        Report("SaveSystem: " + error + "; " + std::to_string(total) + " saves written together are left unsaved");
        return;
      }
      SyncDirectory(folder_);
    }
    size_t done = 0;
    for (Slot* s : batch_) {
      if (!ReplaceFile(s->path, s->temp, s->writing.data(), s->writing.size(), error)) Report("SaveSystem: " + error);
      ++done;
      if (afterFileHook_) afterFileHook_(done, total);
    }
    SyncDirectory(folder_);
    if (total > 1) {
      ::unlink(journalPath_.c_str());
      SyncDirectory(folder_);
    }
  }

  void Report(std::string line) {
    std::lock_guard<std::mutex> lk(m_);
    messages_.push_back(std::move(line));
    hasMessages_.store(true, std::memory_order_release);
  }

  // At exit: everything saved reaches the disk. The engine log may already be gone, so any
  // last lines go straight to stderr.
  void Shutdown() {
    WaitIdle();
    {
      std::lock_guard<std::mutex> lk(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (const std::string& line : messages_) std::fprintf(stderr, "%s\n", line.c_str());
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::vector<std::unique_ptr<Slot>> slots_;  // added to and cleared on the main thread, under m_
  int groupDepth_ = 0;                        // under m_
  bool work_ = false, writing_ = false, stop_ = false;  // under m_
  std::vector<std::string> messages_;                   // under m_
  std::atomic<bool> hasMessages_{false};
  bool background_ = kThreadsAvailable;  // main thread

  // The writer's own.
  std::vector<Slot*> batch_;
  std::vector<JournalEntry> entries_;
  std::vector<uint8_t> journalBytes_;

  // Main thread; constant while the writer is busy.
  std::string folder_, journalPath_, journalTemp_;
  bool folderOpen_ = false, canSave_ = false;
  int lockFd_ = -1;
  std::thread thread_;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

void SaveStore::Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size) {
  TheStore().Put(name, extension, data, size);
}
SaveFileRead SaveStore::Get(std::string_view name, const std::string& extension, std::vector<uint8_t>& bytes) {
  return TheStore().Get(name, extension, bytes);
}
void SaveStore::Flush() { TheStore().Flush(); }
void SaveStore::PushNow() { TheStore().PushNow(); }
void SaveStore::Close() { TheStore().Close(); }
void SaveStore::SetPersistHook(void (*hook)()) { TheStore().persistHook_ = hook; }
bool SaveStore::CanSave() { return TheStore().CanSave(); }
void SaveStore::SetBackgroundWriter(bool on) { TheStore().SetBackgroundWriter(on); }
void SaveStore::SetAfterFileHook(void (*hook)(size_t, size_t)) { TheStore().afterFileHook_ = hook; }
SaveStore::Batch::Batch() { TheStore().BeginBatch(); }
SaveStore::Batch::~Batch() { TheStore().EndBatch(); }

}  // namespace game
