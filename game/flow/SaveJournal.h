#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// A batch of save files written together: before the first file of a batch is replaced, the
// whole batch is put into one journal file; after the last one, the journal goes. A start that
// finds a journal (the game was killed half way) writes its files again, so a batch lands
// whole or not at all while every save file keeps its own one-value format.
//
// Journal bytes: "VXJ1", the entry count (u32), then per entry the file name (u16 length,
// bytes) and the file's bytes (u32 length, bytes), then an FNV-1a hash (u32) of all before.
// Integers little-endian.
struct JournalEntry {
  const std::string* fileName;  // within the data folder, no '/'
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

}  // namespace game
