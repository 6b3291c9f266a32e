#include "game/flow/SaveStore.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataDirectory.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Journal.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SaveStream.h"

namespace game {
namespace {

using eng::BackgroundWriter;
using eng::FolderLock;

constexpr const char* kJournalName = "saves.journal";
constexpr const char* kJournalExtension = ".vexil";
// What builds that shared one temporary name per file left behind.
constexpr const char* kOlderTemporarySuffix = ".vexil.tmp";
// Room for any number or boolean stream, so saving one never allocates.
constexpr size_t kSmallValueBytes = 64;
// More keys than the game saves (about a dozen); more only grow the writer's lists.
constexpr size_t kRoomForKeys = 64;

// Any value the store can hold: a key first met by a save was never loaded as its own type.
bool IsSomeSavedValue(const std::vector<uint8_t>& b) {
  int32_t i;
  float f;
  bool v;
  std::string s;
  return DecodeSaveStream(b.data(), b.size(), i) || DecodeSaveStream(b.data(), b.size(), f) ||
         DecodeSaveStream(b.data(), b.size(), v) || DecodeSaveStream(b.data(), b.size(), s);
}

struct Slot {
  std::string name, extension, fileName, path, temp, bad;
  std::vector<uint8_t> latest;   // the last value saved; under the writer's lock
  std::vector<uint8_t> writing;  // the writer's copy while it writes
  bool dirty = false;            // saved since the writer last took it, or its write failed
  bool inFlight = false;         // being written
  bool setAside = false;         // the file holds no valid value: kept as .bad before the write (under the lock)
  bool leftAlone = false;        // not a regular file: never written this session (main thread)
  bool readFromDisk = false;     // the last Get read the file (main thread)
  // The writer's own.
  bool setAsideNow = false, failed = false, reported = false;
};

// The game's side of the files: which keys there are, what a batch holds, what a failure
// means for the player. The writing itself is the engine's writer thread.
class Store final : public eng::RuntimePart, private BackgroundWriter::Work {
 public:
  Store() : writer_(*this) {
    // The writer's lists have room for a batch of every key the game has and the journal of
    // it, so the writer allocates nothing while the game plays either.
    batch_.reserve(kRoomForKeys);
    entries_.reserve(kRoomForKeys);
    keys_.assign(kSaveKeys.begin(), kSaveKeys.end());
  }
  ~Store() override { Shutdown(); }

  void Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size) {
    EnsureFolder();
    writer_.LogNotes();
    Slot* s = Find(name, extension);
    if (!s) s = Add(name, extension, true);
    if (s->leftAlone) return;
    {
      std::lock_guard<std::mutex> lk(writer_.mutex());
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
    writer_.LogNotes();
    Slot* s = Find(name, extension);
    if (s) {
      std::lock_guard<std::mutex> lk(writer_.mutex());
      s->readFromDisk = false;
      if (s->dirty || s->inFlight) {
        bytes = s->latest;
        return SaveFileRead::Read;
      }
    } else {
      s = Add(name, extension, false);
    }
    std::string reason;
    const SaveFileRead result = eng::ReadWholeFile(s->path, kMaxSaveFileBytes, bytes, reason);
    s->readFromDisk = result == SaveFileRead::Read;
    if (result == SaveFileRead::Unreadable) Unreadable(*s, reason);
    return result;
  }

  void MarkMalformed(std::string_view name, const std::string& extension) {
    Slot* s = Find(name, extension);
    if (!s || !s->readFromDisk) return;
    std::lock_guard<std::mutex> lk(writer_.mutex());
    s->setAside = true;
  }

  void Flush() {
    EnsureFolder();
    FlushOpenFolder();
  }

  void FlushOpenFolder() {
    RetryFailed();
    writer_.Drain();
    writer_.LogNotes();
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  void PushNow() {
    EnsureFolder();
    if (!HoldsLock()) TakeLock(true);
    RetryFailed();
    writer_.Wake();
    writer_.LogNotes();
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  // Only a folder the store has opened: opening one here would make it again (and its lock
  // file) after its owner has removed it.
  void Close() {
    if (!folderOpen_) return;
    FlushOpenFolder();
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
    std::lock_guard<std::mutex> lk(writer_.mutex());
    ++groupDepth_;
  }

  void EndBatch() {
    bool release = false;
    {
      std::lock_guard<std::mutex> lk(writer_.mutex());
      release = --groupDepth_ == 0;
    }
    if (!release) return;
    writer_.Wake();
    // A purchase is on its way to lasting storage at once: a reload right after it keeps it.
    if (persistHook_ && HoldsLock()) persistHook_();
  }

  void SetBackgroundWriter(bool on) { writer_.SetThreaded(on); }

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
    journal_.Open(folder_, kJournalName, kRoomForKeys * (kSmallValueBytes + 64));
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

  // With the lock held no other copy is writing: what killed copies left can go.
  void CleanUp() {
    eng::RemoveTemporaries(folder_, kOlderTemporarySuffix);
    ReplayJournal();
  }

  void CloseFolder() {
    if (!folderOpen_) return;
    writer_.Drain();
    {
      std::lock_guard<std::mutex> lk(writer_.mutex());
      slots_.clear();
    }
    journal_.Forget();
    failing_.store(0, std::memory_order_relaxed);
    leftAloneCount_ = 0;
    lock_.Release();
    lockState_ = FolderLock::State::None;
    folderOpen_ = false;
    writer_.LogNotes();
  }

  // Only "<key>.vexil" of the store's keys, each once: a journal naming the lock, the
  // analytics or anything else is not one this store wrote.
  bool NamesOnlyOurKeys(const std::vector<eng::DecodedJournalEntry>& entries) const {
    std::vector<bool> seen(keys_.size(), false);
    for (const eng::DecodedJournalEntry& e : entries) {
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
    std::vector<eng::DecodedJournalEntry> entries;
    switch (journal_.ReadLeftover(keys_.size(), kMaxSaveFileBytes, entries)) {
      case eng::Journal::Found::Nothing:
        return;
      case eng::Journal::Found::TooManyEntries:
        eng::Logf("SaveSystem: %s names more files than the %zu saves there are; ignored and removed it",
                  journal_.path().c_str(), keys_.size());
        journal_.Remove();
        return;
      case eng::Journal::Found::Whole:
        if (NamesOnlyOurKeys(entries)) break;
        [[fallthrough]];
      case eng::Journal::Found::Malformed:
        eng::Log("SaveSystem: " + journal_.path() + " is not a whole save journal of this game's saves; removed it");
        journal_.Remove();
        return;
    }
    const size_t failed = journal_.Replay(entries, [this](const eng::DecodedJournalEntry& e, const std::string& error) {
      eng::Log("SaveSystem: " + error);
      const std::string key = e.fileName.substr(0, e.fileName.size() - std::strlen(kJournalExtension));
      Slot* s = Find(key, kJournalExtension + 1);
      if (!s) s = Add(key, kJournalExtension + 1, false);
      std::lock_guard<std::mutex> lk(writer_.mutex());
      s->latest = e.bytes;
      s->dirty = true;
      s->failed = true;
      s->reported = true;
      failing_.fetch_add(1, std::memory_order_relaxed);
    });
    if (failed > 0) {
      eng::Logf("SaveSystem: could write again only %zu of the %zu saves of a batch the last run left half done; "
                "kept its journal and trying again",
                entries.size() - failed, entries.size());
      return;
    }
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
    slot->temp = eng::TemporaryName(slot->path);
    slot->bad = slot->path + ".bad";
    slot->latest.reserve(kSmallValueBytes);
    slot->writing.reserve(kSmallValueBytes);
    if (probe) {
      // A key saved before it was ever loaded: what its file holds is judged here.
      std::vector<uint8_t> bytes;
      std::string reason;
      const SaveFileRead read = eng::ReadWholeFile(slot->path, kMaxSaveFileBytes, bytes, reason);
      if (read == SaveFileRead::Unreadable) Unreadable(*slot, reason);
      if (read == SaveFileRead::Read && !IsSomeSavedValue(bytes)) slot->setAside = true;
    }
    Slot* raw = slot.get();
    std::lock_guard<std::mutex> lk(writer_.mutex());
    slots_.push_back(std::move(slot));
    return raw;
  }

  // A regular file that cannot be read (no permission, too large) is replaced by the next
  // save, kept as .bad first; anything else at the name is left as it is.
  void Unreadable(Slot& s, const std::string& reason) {
    if (s.leftAlone || s.setAside) return;
    if (eng::IsRegularFile(s.path)) {
      eng::Log("SaveSystem: cannot read " + s.path + " (" + reason +
               "); using the default, and the next save keeps it as " + s.bad + " and replaces it");
      std::lock_guard<std::mutex> lk(writer_.mutex());
      s.setAside = true;
      return;
    }
    s.leftAlone = true;
    ++leftAloneCount_;
    eng::Log("SaveSystem: cannot read " + s.path + " (" + reason +
             "); using the default, and the file is left as it is");
  }

  // --- what the writer takes ---

  // Hands every changed key to the writer (or writes them now, without a thread).
  void StartWork() {
    {
      std::lock_guard<std::mutex> lk(writer_.mutex());
      if (!AnyDirty()) return;
      changed_ = true;
    }
    writer_.Wake();
  }

  // Failed writes are tried again with the next save, at a level's end and at exit, never in
  // a loop of their own: a full disk stays full for a while.
  void RetryFailed() {
    if (!HoldsLock()) return;
    std::lock_guard<std::mutex> lk(writer_.mutex());
    if (AnyDirty()) changed_ = true;
  }

  bool AnyDirty() const {  // under the lock
    for (const auto& s : slots_)
      if (s->dirty) return true;
    return false;
  }

  // Saves inside a batch wait for its end, so they reach the writer together.
  bool HasWork() const override { return changed_ && groupDepth_ == 0; }

  // Every changed key's latest value; the writer writes them with the lock released.
  void Take() override {
    batch_.clear();
    for (auto& s : slots_) {
      if (!s->dirty) continue;
      s->writing.assign(s->latest.begin(), s->latest.end());
      s->dirty = false;
      s->inFlight = true;
      s->setAsideNow = s->setAside;
      batch_.push_back(s.get());
    }
    changed_ = false;
  }

  void Written() override {
    for (Slot* s : batch_) {
      s->inFlight = false;
      if (s->failed) s->dirty = true;  // its value, or a newer one, is written again later
      else s->setAside = false;
    }
  }

  void Failed(Slot& s, const std::string& error) {
    if (!s.failed) failing_.fetch_add(1, std::memory_order_relaxed);
    s.failed = true;
    if (!s.reported) writer_.Note("SaveSystem: " + error + "; trying again with the next save");
    s.reported = true;
  }

  void Succeeded(Slot& s) {
    if (s.failed) failing_.fetch_sub(1, std::memory_order_relaxed);
    s.failed = false;
    s.reported = false;
  }

  // The folder and the slots stay as they are while this runs: changing either drains the
  // writer first.
  void Write() override {
    const size_t total = batch_.size();
    if (total == 0) return;
    if (beforeFilesHook_) beforeFilesHook_(total);
    std::string error;
    // A file that held no valid value is kept before anything replaces it, a replay of the
    // journal included.
    for (Slot* s : batch_) {
      if (!s->setAsideNow) continue;
      if (std::rename(s->path.c_str(), s->bad.c_str()) != 0 && errno != ENOENT)
        writer_.Note("SaveSystem: cannot keep " + s->path + " as " + s->bad + ": " + std::strerror(errno) +
                     "; replacing it all the same");
    }
    const bool journaled = total > 1;
    if (journaled) {
      entries_.clear();
      for (Slot* s : batch_) entries_.push_back({&s->fileName, &s->writing});
      if (!journal_.Begin(entries_.data(), entries_.size(), error)) {
        // Nothing of the batch is written: it lands whole later, or not at all.
        for (Slot* s : batch_) Failed(*s, error + " (" + std::to_string(total) + " saves written together)");
        return;
      }
    }
    size_t done = 0;
    bool allInPlace = true;
    for (Slot* s : batch_) {
      if (eng::ReplaceFile(s->path, s->temp, s->writing.data(), s->writing.size(), error)) {
        Succeeded(*s);
      } else {
        Failed(*s, error);
        allInPlace = false;
      }
      ++done;
      if (afterFileHook_) afterFileHook_(done, total);
    }
    eng::SyncDirectory(folder_);
    journal_.End(journaled, allInPlace);
  }

  // At exit: everything saved reaches the disk, failed writes tried once more. Lines the log
  // never got go to stderr (the writer's own end).
  void Shutdown() {
    RetryFailed();
    writer_.Stop();
  }

  std::vector<std::unique_ptr<Slot>> slots_;  // added to and cleared on the main thread, under the lock
  int groupDepth_ = 0;                        // under the lock
  bool changed_ = false;                      // under the lock: some key waits for the writer
  std::atomic<int> failing_{0};               // keys whose last write failed

  // The writer's own.
  std::vector<Slot*> batch_;
  std::vector<eng::JournalEntry> entries_;

  // Main thread; constant while the writer is busy.
  std::string folder_;
  std::vector<std::string> keys_;
  bool folderOpen_ = false;
  FolderLock lock_;
  FolderLock::State lockState_ = FolderLock::State::None;
  int leftAloneCount_ = 0;
  eng::Journal journal_;

  // Last, so it goes first: its end writes what waits, through the members above.
  BackgroundWriter writer_;
};

// One per runtime: it goes with it, writing out what was saved and letting go of the folder.
Store& TheStore() { return eng::Runtime::Current().Get<Store>(); }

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
