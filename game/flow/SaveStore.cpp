#include "game/flow/SaveStore.h"

#include <algorithm>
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
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Threads.h"
#include "game/flow/SaveJournal.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SaveStream.h"

namespace game {
namespace {

using eng::FolderLock;
using eng::kThreadsAvailable;

constexpr const char* kJournalName = "saves.journal";
constexpr const char* kJournalExtension = ".vexil";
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

// Any value the store can hold: a key first met by a save was never loaded as its own type.
bool IsSomeSavedValue(const std::vector<uint8_t>& b) {
  int32_t i;
  float f;
  bool v;
  std::string s;
  return DecodeSaveStream(b.data(), b.size(), i) || DecodeSaveStream(b.data(), b.size(), f) ||
         DecodeSaveStream(b.data(), b.size(), v) || DecodeSaveStream(b.data(), b.size(), s);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Slot {
  std::string name, extension, fileName, path, temp, bad;
  std::vector<uint8_t> latest;   // the last value saved; guarded by the store's mutex
  std::vector<uint8_t> writing;  // the writer's copy while it writes
  bool dirty = false;            // saved since the writer last took it, or its write failed
  bool inFlight = false;         // being written
  bool setAside = false;         // the file holds no valid value: kept as .bad before the write (under m_)
  bool leftAlone = false;        // not a regular file: never written this session (main thread)
  bool readFromDisk = false;     // the last Get read the file (main thread)
  // The writer's own.
  bool setAsideNow = false, failed = false, reported = false;
};

class Store {
 public:
  Store() {
    // The writer's lists have room for a batch of every key the game has and the journal of
    // it, so the writer allocates nothing while the game plays either.
    batch_.reserve(kRoomForKeys);
    entries_.reserve(kRoomForKeys);
    journalBytes_.reserve(kRoomForKeys * (kSmallValueBytes + 64));
    keys_.assign(kSaveKeys.begin(), kSaveKeys.end());
  }
  ~Store() { Shutdown(); }

  void Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size) {
    EnsureFolder();
    DrainMessages();
    Slot* s = Find(name, extension);
    if (!s) s = Add(name, extension, true);
    if (s->leftAlone) return;
    {
      std::lock_guard<std::mutex> lk(m_);
      s->latest.assign(data, data + size);
      s->dirty = true;
    }
    // Without the lock the value waits in its slot: loads see it, and it is written once the
    // folder is ours.
    if (!HoldsLock()) return;
    StartWork();
  }

  SaveFileRead Get(std::string_view name, const std::string& extension, std::vector<uint8_t>& bytes) {
    EnsureFolder();
    DrainMessages();
    Slot* s = Find(name, extension);
    if (s) {
      std::lock_guard<std::mutex> lk(m_);
      s->readFromDisk = false;
      if (s->dirty || s->inFlight) {
        bytes = s->latest;
        return SaveFileRead::Read;
      }
    } else {
      s = Add(name, extension, false);
    }
    std::string reason;
    const SaveFileRead result = ReadSaveFile(s->path, bytes, reason);
    s->readFromDisk = result == SaveFileRead::Read;
    if (result == SaveFileRead::Unreadable) Unreadable(*s, reason);
    return result;
  }

  void MarkMalformed(std::string_view name, const std::string& extension) {
    Slot* s = Find(name, extension);
    if (!s || !s->readFromDisk) return;
    std::lock_guard<std::mutex> lk(m_);
    s->setAside = true;
  }

  void Flush() {
    EnsureFolder();
    RetryFailed();
    WaitIdle();
    if (!background_) WriteNow();
    DrainMessages();
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  void PushNow() {
    EnsureFolder();
    if (!HoldsLock()) TakeLock(true);
    RetryFailed();
    if (background_) wake_.notify_one();
    else WriteNow();
    DrainMessages();
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  void Close() {
    Flush();
    CloseFolder();
  }

  bool CanSave() {
    EnsureFolder();
    return HoldsLock();
  }

  SaveStatus Status() {
    EnsureFolder();
    if (lockState_ == FolderLock::State::HeldElsewhere) return SaveStatus::OpenElsewhere;
    if (lockState_ == FolderLock::State::Unavailable || lockState_ == FolderLock::State::None) return SaveStatus::CannotSave;
    if (failing_.load(std::memory_order_relaxed) > 0 || leftAloneCount_ > 0) return SaveStatus::CannotSave;
    return SaveStatus::Saving;
  }

  void SetKeys(std::vector<std::string> keys) { keys_ = std::move(keys); }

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
    // A purchase is on its way to lasting storage at once: a reload right after it keeps it.
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  void SetBackgroundWriter(bool on) {
    WaitIdle();
    background_ = on && kThreadsAvailable;
  }

  void (*persistHook_)() = nullptr;
  void (*beforeFilesHook_)(size_t) = nullptr;
  void (*afterFileHook_)(size_t, size_t) = nullptr;

 private:
  // --- the data folder and its lock (main thread) ---

  void EnsureFolder() {
    const std::string& dir = eng::DataDirectory();
    if (folderOpen_ && dir == folder_) {
      // The browser's answer arrives a moment after the request.
      if (lockState_ == FolderLock::State::Waiting) TakeLock(false);
      return;
    }
    CloseFolder();
    OpenFolder(dir);
  }

  bool HoldsLock() const { return lockState_ == FolderLock::State::Held; }

  void OpenFolder(const std::string& dir) {
    folder_ = dir;
    folderOpen_ = true;
    journalPath_ = folder_ + "/" + kJournalName;
    journalTemp_ = TemporaryName(journalPath_);
    TakeLock(false);
  }

  // Asks for the lock; on getting it, the folder is tidied and whatever waited is written.
  void TakeLock(bool retry) {
    std::string reason;
    const FolderLock::State before = lockState_;
    lockState_ = lock_.Take(folder_, reason);
    switch (lockState_) {
      case FolderLock::State::Held:
        if (before == FolderLock::State::HeldElsewhere)
          eng::Log("SaveSystem: the data folder " + folder_ + " is free again; saving from now on");
        CleanUp();
        StartWork();
        break;
      case FolderLock::State::HeldElsewhere:
        if (!retry && before != FolderLock::State::HeldElsewhere)
          eng::Log("SaveSystem: the data folder " + folder_ +
                   " is in use by another copy of the game; playing without saving until it closes");
        break;
      case FolderLock::State::Unavailable:
        if (before != FolderLock::State::Unavailable) {
          eng::Log("SaveSystem: cannot lock the data folder " + folder_ + " (" + FolderLock::kFileName + ": " +
                   reason + "); playing without saving");
          // No copy can hold a lock that cannot be taken: a batch left half done is put
          // together all the same.
          CleanUp();
        }
        break;
      case FolderLock::State::Waiting:
      case FolderLock::State::None:
        break;
    }
  }

  void CleanUp() {
    RemoveStaleTemporaries();
    ReplayJournal();
  }

  void CloseFolder() {
    if (!folderOpen_) return;
    WaitIdle();
    {
      std::lock_guard<std::mutex> lk(m_);
      slots_.clear();
      journalOutstanding_ = false;
    }
    failing_.store(0, std::memory_order_relaxed);
    leftAloneCount_ = 0;
    lock_.Release();
    lockState_ = FolderLock::State::None;
    folderOpen_ = false;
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

  // Only "<key>.vexil" of the store's keys, each once: a journal naming the lock, the
  // analytics or anything else is not one this store wrote.
  bool NamesOnlyOurKeys(const std::vector<DecodedJournalEntry>& entries) const {
    std::vector<bool> seen(keys_.size(), false);
    for (const DecodedJournalEntry& e : entries) {
      size_t found = keys_.size();
      for (size_t k = 0; k < keys_.size() && found == keys_.size(); ++k)
        if (e.fileName == keys_[k] + kJournalExtension) found = k;
      if (found == keys_.size() || seen[found]) return false;
      seen[found] = true;
    }
    return true;
  }

  // A journal left behind means the last run died inside a batch, or could not write all of
  // it: write the batch again. What cannot be written now waits in its slot, as a failed
  // write does, and the journal stays until it is all in place.
  void ReplayJournal() {
    std::vector<uint8_t> bytes;
    std::string reason;
    const SaveFileRead read = ReadSaveFile(journalPath_, bytes, reason);
    if (read == SaveFileRead::Missing) return;
    std::vector<DecodedJournalEntry> entries;
    const JournalRead decoded =
        read == SaveFileRead::Read ? DecodeJournal(bytes, keys_.size(), entries) : JournalRead::Malformed;
    if (decoded == JournalRead::TooManyEntries) {
      eng::Logf("SaveSystem: %s names more files than the %zu saves there are; ignored and removed it",
                journalPath_.c_str(), keys_.size());
      ::unlink(journalPath_.c_str());
      return;
    }
    if (decoded != JournalRead::Whole || !NamesOnlyOurKeys(entries)) {
      eng::Log("SaveSystem: " + journalPath_ + " is not a whole save journal of this game's saves; removed it");
      ::unlink(journalPath_.c_str());
      return;
    }
    size_t failed = 0;
    for (const DecodedJournalEntry& e : entries) {
      const std::string path = folder_ + "/" + e.fileName;
      std::string error;
      if (ReplaceFile(path, TemporaryName(path), e.bytes.data(), e.bytes.size(), error)) continue;
      eng::Log("SaveSystem: " + error);
      ++failed;
      const std::string key = e.fileName.substr(0, e.fileName.size() - std::strlen(kJournalExtension));
      Slot* s = Find(key, kJournalExtension + 1);
      if (!s) s = Add(key, kJournalExtension + 1, false);
      std::lock_guard<std::mutex> lk(m_);
      s->latest = e.bytes;
      s->dirty = true;
      s->failed = true;
      s->reported = true;
      failing_.fetch_add(1, std::memory_order_relaxed);
    }
    SyncDirectory(folder_);
    if (failed > 0) {
      std::lock_guard<std::mutex> lk(m_);
      journalOutstanding_ = true;
      eng::Logf("SaveSystem: could write again only %zu of the %zu saves of a batch the last run left half done; "
                "kept its journal and trying again",
                entries.size() - failed, entries.size());
      return;
    }
    ::unlink(journalPath_.c_str());
    SyncDirectory(folder_);
    eng::Logf("SaveSystem: wrote again the %zu saves of a batch the last run left half done", entries.size());
  }

  Slot* Find(std::string_view name, std::string_view extension) {
    for (auto& s : slots_)
      if (s->name == name && s->extension == extension) return s.get();
    return nullptr;
  }

  Slot* Add(std::string_view name, std::string_view extension, bool probe) {
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slot->extension = extension;
    slot->fileName = slot->name + "." + slot->extension;
    slot->path = folder_ + "/" + slot->fileName;
    slot->temp = TemporaryName(slot->path);
    slot->bad = slot->path + ".bad";
    slot->latest.reserve(kSmallValueBytes);
    slot->writing.reserve(kSmallValueBytes);
    if (probe) {
      // A key saved before it was ever loaded: what its file holds is judged here.
      std::vector<uint8_t> bytes;
      std::string reason;
      const SaveFileRead read = ReadSaveFile(slot->path, bytes, reason);
      if (read == SaveFileRead::Unreadable) Unreadable(*slot, reason);
      if (read == SaveFileRead::Read && !IsSomeSavedValue(bytes)) slot->setAside = true;
    }
    Slot* raw = slot.get();
    std::lock_guard<std::mutex> lk(m_);
    slots_.push_back(std::move(slot));
    return raw;
  }

  // A regular file that cannot be read (no permission, too large) is replaced by the next
  // save, kept as .bad first; anything else at the name is left as it is.
  void Unreadable(Slot& s, const std::string& reason) {
    if (s.leftAlone || s.setAside) return;
    if (IsRegularFile(s.path)) {
      eng::Log("SaveSystem: cannot read " + s.path + " (" + reason +
               "); using the default, and the next save keeps it as " + s.bad + " and replaces it");
      std::lock_guard<std::mutex> lk(m_);
      s.setAside = true;
      return;
    }
    s.leftAlone = true;
    ++leftAloneCount_;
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

  // Hands every changed key to the writer (or writes them now, without one).
  void StartWork() {
    {
      std::lock_guard<std::mutex> lk(m_);
      if (!AnyDirty()) return;
      work_ = true;
    }
    if (background_) {
      StartWriter();
      wake_.notify_one();
    } else if (groupDepth_ == 0) {
      WriteNow();
    }
  }

  // Failed writes are tried again with the next save, at a level's end and at exit, never in
  // a loop of their own: a full disk stays full for a while.
  void RetryFailed() {
    if (!HoldsLock()) return;
    std::lock_guard<std::mutex> lk(m_);
    if (AnyDirty()) work_ = true;
  }

  bool AnyDirty() const {  // under m_
    for (const auto& s : slots_)
      if (s->dirty) return true;
    return false;
  }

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
    if (!background_ || groupDepth_ > 0) return;
    if (work_) StartWriterLocked();
    if (!thread_.joinable()) return;
    wake_.notify_one();
    idle_.wait(lk, [this] { return !work_ && !writing_; });
  }

  void StartWriterLocked() {  // under m_: the thread takes m_ only once it runs
    if (!thread_.joinable()) thread_ = std::thread([this] { RunWriter(); });
  }

  // Takes every changed key's latest value and writes them, the lock released meanwhile.
  void WriteBatch(std::unique_lock<std::mutex>& lk) {
    batch_.clear();
    for (auto& s : slots_) {
      if (!s->dirty) continue;
      s->writing.assign(s->latest.begin(), s->latest.end());
      s->dirty = false;
      s->inFlight = true;
      s->setAsideNow = s->setAside;
      batch_.push_back(s.get());
    }
    work_ = false;
    writing_ = true;
    lk.unlock();
    WriteFiles();
    lk.lock();
    for (Slot* s : batch_) {
      s->inFlight = false;
      if (s->failed) s->dirty = true;  // its value, or a newer one, is written again later
      else s->setAside = false;
    }
    writing_ = false;
    idle_.notify_all();
  }

  void Failed(Slot& s, const std::string& error) {
    if (!s.failed) failing_.fetch_add(1, std::memory_order_relaxed);
    s.failed = true;
    if (!s.reported) Report("SaveSystem: " + error + "; trying again with the next save");
    s.reported = true;
  }

  void Succeeded(Slot& s) {
    if (s.failed) failing_.fetch_sub(1, std::memory_order_relaxed);
    s.failed = false;
    s.reported = false;
  }

  // The folder and the slots stay as they are while this runs: changing either waits for
  // the writer to be idle.
  void WriteFiles() {
    const size_t total = batch_.size();
    if (total == 0) return;
    if (beforeFilesHook_) beforeFilesHook_(total);
    std::string error;
    // A file that held no valid value is kept before anything replaces it, a replay of the
    // journal included.
    for (Slot* s : batch_) {
      if (!s->setAsideNow) continue;
      if (::rename(s->path.c_str(), s->bad.c_str()) != 0 && errno != ENOENT)
        Report("SaveSystem: cannot keep " + s->path + " as " + s->bad + ": " + std::strerror(errno) +
               "; replacing it all the same");
    }
    const bool journaled = total > 1;
    if (journaled) {
      entries_.clear();
      for (Slot* s : batch_) entries_.push_back({&s->fileName, &s->writing});
      EncodeJournal(entries_.data(), entries_.size(), journalBytes_);
      if (!ReplaceFile(journalPath_, journalTemp_, journalBytes_.data(), journalBytes_.size(), error)) {
        // Nothing of the batch is written: it lands whole later, or not at all.
        for (Slot* s : batch_) Failed(*s, error + " (" + std::to_string(total) + " saves written together)");
        return;
      }
      SyncDirectory(folder_);
    }
    size_t done = 0;
    bool allInPlace = true;
    for (Slot* s : batch_) {
      if (ReplaceFile(s->path, s->temp, s->writing.data(), s->writing.size(), error)) {
        Succeeded(*s);
      } else {
        Failed(*s, error);
        allInPlace = false;
      }
      ++done;
      if (afterFileHook_) afterFileHook_(done, total);
    }
    SyncDirectory(folder_);
    // A journal stays while any file of its batch is not in place. Every failed key is in
    // each later batch, so the batch that brings the last of them in ends the journal.
    bool outstanding;
    {
      std::lock_guard<std::mutex> lk(m_);
      if (journaled) journalOutstanding_ = !allInPlace;
      else if (allInPlace && journalOutstanding_) journalOutstanding_ = false;
      else allInPlace = false;  // nothing to remove
      outstanding = journalOutstanding_;
    }
    if (allInPlace && !outstanding) {
      ::unlink(journalPath_.c_str());
      SyncDirectory(folder_);
    }
  }

  void Report(std::string line) {
    std::lock_guard<std::mutex> lk(m_);
    messages_.push_back(std::move(line));
    hasMessages_.store(true, std::memory_order_release);
  }

  // At exit: everything saved reaches the disk, failed writes tried once more. The engine
  // log may already be gone, so any last lines go straight to stderr.
  void Shutdown() {
    RetryFailed();
    WaitIdle();
    if (!background_) WriteNow();
    {
      std::lock_guard<std::mutex> lk(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (const std::string& line : messages_) std::fprintf(stderr, "%s\n", line.c_str());
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::vector<std::unique_ptr<Slot>> slots_;  // added to and cleared on the main thread, under m_
  int groupDepth_ = 0;                        // under m_
  bool work_ = false, writing_ = false, stop_ = false;  // under m_
  bool journalOutstanding_ = false;                     // under m_: a journal whose batch is not all in place
  std::vector<std::string> messages_;                   // under m_
  std::atomic<bool> hasMessages_{false};
  std::atomic<int> failing_{0};  // keys whose last write failed
  bool background_ = kThreadsAvailable;  // main thread

  // The writer's own.
  std::vector<Slot*> batch_;
  std::vector<JournalEntry> entries_;
  std::vector<uint8_t> journalBytes_;

  // Main thread; constant while the writer is busy.
  std::string folder_, journalPath_, journalTemp_;
  std::vector<std::string> keys_;
  bool folderOpen_ = false;
  FolderLock lock_;
  FolderLock::State lockState_ = FolderLock::State::None;
  int leftAloneCount_ = 0;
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
void SaveStore::MarkMalformed(std::string_view name, const std::string& extension) {
  TheStore().MarkMalformed(name, extension);
}
void SaveStore::Flush() { TheStore().Flush(); }
void SaveStore::PushNow() { TheStore().PushNow(); }
void SaveStore::Close() { TheStore().Close(); }
void SaveStore::SetPersistHook(void (*hook)()) { TheStore().persistHook_ = hook; }
bool SaveStore::CanSave() { return TheStore().CanSave(); }
SaveStatus SaveStore::Status() { return TheStore().Status(); }
void SaveStore::SetKeys(std::vector<std::string> keys) { TheStore().SetKeys(std::move(keys)); }
void SaveStore::SetBackgroundWriter(bool on) { TheStore().SetBackgroundWriter(on); }
void SaveStore::SetBeforeFilesHook(void (*hook)(size_t)) { TheStore().beforeFilesHook_ = hook; }
void SaveStore::SetAfterFileHook(void (*hook)(size_t, size_t)) { TheStore().afterFileHook_ = hook; }
SaveStore::Batch::Batch() { TheStore().BeginBatch(); }
SaveStore::Batch::~Batch() { TheStore().EndBatch(); }

}  // namespace game
