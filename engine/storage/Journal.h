#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Several files of one folder written together: before the first file of a batch is replaced,
// the whole batch is put into one journal file; once every file of it is in place, the journal
// goes. A start that finds a journal (the process was killed half way) writes its files again,
// so a batch lands whole or not at all while every file keeps its own format.
//
// Journal bytes: "VXJ1", the entry count (u32), then per entry the file name (u16 length,
// bytes) and the file's bytes (u32 length, bytes), then an FNV-1a hash (u32) of all before.
// Integers little-endian.
struct JournalEntry {
  const std::string* fileName;  // within the folder, no '/'
  const std::vector<uint8_t>* bytes;
};

void EncodeJournal(const JournalEntry* entries, size_t count, std::vector<uint8_t>& out);

struct DecodedJournalEntry {
  std::string fileName;
  std::vector<uint8_t> bytes;
};
enum class JournalRead { Whole, Malformed, TooManyEntries };
// Whole only for a whole, well-formed journal of at most `maxEntries` entries whose names stay
// inside the folder. The entry count is read first, so a journal claiming more is refused
// before any of it is decoded.
JournalRead DecodeJournal(const std::vector<uint8_t>& bytes, size_t maxEntries, std::vector<DecodedJournalEntry>& out);

// One folder's journal file. Begin and End are the writer's, called around a batch; the rest
// is for the folder's owner while the writer is idle.
class Journal {
 public:
  // `bytesRoom`: what Begin may encode without allocating.
  void Open(const std::string& folder, const std::string& name, size_t bytesRoom);
  const std::string& path() const { return path_; }

  enum class Found { Nothing, Whole, TooManyEntries, Malformed };
  // What a run that died inside a batch left behind. Unreadable counts as Malformed.
  Found ReadLeftover(size_t maxEntries, size_t maxBytes, std::vector<DecodedJournalEntry>& entries);
  // Writes the files of a leftover journal again. Each that cannot be written is handed to
  // `failed` with why, and the journal then stays until a later batch brings every file in;
  // otherwise it is removed. Returns how many failed.
  using ReplayFailed = std::function<void(const DecodedJournalEntry&, const std::string& error)>;
  size_t Replay(const std::vector<DecodedJournalEntry>& entries, const ReplayFailed& failed);
  void Remove();

  // Before the files of a batch of more than one: the journal of all of them, durable. False
  // with `error` set when it cannot be written: then nothing of the batch may be written.
  bool Begin(const JournalEntry* entries, size_t count, std::string& error);
  // After a batch's files (the folder synced): `journaled` if Begin wrote this batch's journal,
  // `allInPlace` if every file landed. The journal goes once no batch has files outstanding;
  // the owner keeps every failed file in each later batch, so the batch that brings the last
  // of them in ends it.
  void End(bool journaled, bool allInPlace);
  // The folder is let go of: a fresh Open starts from what is on disk.
  void Forget() { outstanding_ = false; }

 private:
  std::string folder_, path_, temp_;
  std::vector<uint8_t> bytes_;
  // A journal whose batch is not all in place. Set by the writer and read at open, never at once.
  std::atomic<bool> outstanding_{false};
};

}  // namespace eng
