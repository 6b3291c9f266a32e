/*
 * Lets a batch of file replacements be finished after a crash. Begin stores the whole batch in one
 * checksummed file and makes it durable, and End removes that file once the targets are in place.
 * If it is still there later, ReadLeftover decodes it and Replay writes its files again. Open must
 * come first, as it sets the paths the others use; outstanding_ remembers that a journal was kept
 * because some file failed.
 */
#include "engine/storage/Journal.h"

#include <algorithm>

#include <unistd.h>

#include "engine/storage/DurableFile.h"

namespace eng {
namespace {

constexpr uint8_t kMagic[4] = {'V', 'X', 'J', '1'};

uint32_t Fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Lowest byte first whatever the machine: 0x0102 is stored as 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Take(size_t n, const uint8_t*& at) {
    // Compares with what remains instead of adding n to pos_, which could wrap for a huge length.
    // pos_ never passes size_, so the subtraction cannot wrap.
    if (size_ - pos_ < n) return false;
    at = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool U16(uint32_t& v) {
    const uint8_t* p;
    if (!Take(2, p)) return false;
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    return true;
  }
  bool U32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Names are joined to the folder's path, so a '/' or ".." could lead out of it, and a '\0' would
// cut the path short in the system call.
bool SafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// Layout: magic, entry count, then for each entry a 2-byte name length, the name, a 4-byte size
// and the contents, and last the hash. One entry "a" with 3 bytes takes 4 + 4 + 2 + 1 + 4 + 3 + 4
// = 22 bytes. Names and contents must fit those length fields.
void EncodeJournal(const JournalEntry* entries, size_t count, std::vector<uint8_t>& out) {
  out.clear();
  out.insert(out.end(), kMagic, kMagic + 4);
  PutU32(out, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::string& name = *entries[i].fileName;
    const std::vector<uint8_t>& bytes = *entries[i].bytes;
    out.push_back(static_cast<uint8_t>(name.size()));
    out.push_back(static_cast<uint8_t>(name.size() >> 8));
    out.insert(out.end(), name.begin(), name.end());
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // The hash is computed before PutU32 appends it, so it covers everything except itself.
  PutU32(out, Fnv1a(out.data(), out.size()));
}

JournalRead DecodeJournal(const std::vector<uint8_t>& bytes, size_t maxEntries, std::vector<DecodedJournalEntry>& out) {
  out.clear();
  // An empty journal is the shortest: 4 bytes each for magic, count and hash.
  if (bytes.size() < 12) return JournalRead::Malformed;
  Cursor c(bytes.data(), bytes.size() - 4);
  const uint8_t* magic;
  uint32_t count = 0;
  if (!c.Take(4, magic) || !std::equal(kMagic, kMagic + 4, magic) || !c.U32(count)) return JournalRead::Malformed;
  // Tested before the hash, so this answer says nothing about whether the rest is intact.
  if (count > maxEntries) return JournalRead::TooManyEntries;
  const size_t body = bytes.size() - 4;
  Cursor hashAt(bytes.data() + body, 4);
  uint32_t hash = 0;
  if (!hashAt.U32(hash) || hash != Fnv1a(bytes.data(), body)) return JournalRead::Malformed;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength = 0, size = 0;
    const uint8_t *name, *data;
    if (!c.U16(nameLength) || !c.Take(nameLength, name) || !c.U32(size) || !c.Take(size, data)) {
      out.clear();
      return JournalRead::Malformed;
    }
    DecodedJournalEntry e;
    e.fileName.assign(reinterpret_cast<const char*>(name), nameLength);
    if (!SafeFileName(e.fileName)) {
      out.clear();
      return JournalRead::Malformed;
    }
    e.bytes.assign(data, data + size);
    out.push_back(std::move(e));
  }
  // Spare bytes between the last entry and the hash are refused, even when the hash matches.
  if (c.pos() != body) {
    out.clear();
    return JournalRead::Malformed;
  }
  return JournalRead::Whole;
}

void Journal::Open(const std::string& folder, const std::string& name, size_t bytesRoom) {
  folder_ = folder;
  path_ = folder + "/" + name;
  temp_ = TemporaryName(path_);
  // Begin refills this buffer each time, so a batch that fits the room does not make it grow.
  bytes_.reserve(bytesRoom);
  outstanding_ = false;
}

Journal::Found Journal::ReadLeftover(size_t maxEntries, size_t maxBytes, std::vector<DecodedJournalEntry>& entries) {
  entries.clear();
  std::vector<uint8_t> bytes;
  std::string reason;
  const FileRead read = ReadWholeFile(path_, maxBytes, bytes, reason);
  if (read == FileRead::Missing) return Found::Nothing;
  if (read == FileRead::Unreadable) return Found::Malformed;
  switch (DecodeJournal(bytes, maxEntries, entries)) {
    case JournalRead::Whole: return Found::Whole;
    case JournalRead::TooManyEntries: return Found::TooManyEntries;
    case JournalRead::Malformed: break;
  }
  return Found::Malformed;
}

// Each file is replaced whole with the same bytes, so a replay cut short can simply be run again.
// One failure does not stop the others, but it keeps the journal for another try.
size_t Journal::Replay(const std::vector<DecodedJournalEntry>& entries, const ReplayFailed& failed) {
  size_t failures = 0;
  for (const DecodedJournalEntry& e : entries) {
    const std::string path = folder_ + "/" + e.fileName;
    std::string error;
    if (ReplaceFile(path, TemporaryName(path), e.bytes.data(), e.bytes.size(), error)) continue;
    ++failures;
    failed(e, error);
  }
  // The renames must be durable before the journal goes; otherwise a power cut could lose both.
  SyncDirectory(folder_);
  if (failures > 0) {
    outstanding_ = true;
    return failures;
  }
  Remove();
  return 0;
}

void Journal::Remove() {
  ::unlink(path_.c_str());
  SyncDirectory(folder_);
}

bool Journal::Begin(const JournalEntry* entries, size_t count, std::string& error) {
  EncodeJournal(entries, count, bytes_);
  if (!ReplaceFile(path_, temp_, bytes_.data(), bytes_.size(), error)) return false;
  // Makes the journal's name durable before returning, so files replaced afterwards are already
  // covered by it.
  SyncDirectory(folder_);
  return true;
}

// A journaled batch keeps its journal unless all files are in place. A complete batch without one
// still removes a journal kept from earlier, since replaying that could put older bytes over newer
// files.
void Journal::End(bool journaled, bool allInPlace) {
  if (journaled) {
    outstanding_ = !allInPlace;
  } else if (allInPlace && outstanding_) {
    outstanding_ = false;
  } else {
    return;  // nothing to remove
  }
  if (!outstanding_) Remove();
}

}  // namespace eng
