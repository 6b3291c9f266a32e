// The batch journal: which bytes it refuses, and when the file goes.
#include "engine/storage/Journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/UniqueTempDir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Encode(const std::vector<std::pair<std::string, Bytes>>& files) {
  std::vector<eng::JournalEntry> entries;
  for (const auto& [name, bytes] : files) entries.push_back({&name, &bytes});
  Bytes out;
  eng::EncodeJournal(entries.data(), entries.size(), out);
  return out;
}

TEST(Journal, OnlyAWholeJournalOfSafeNamesIsRead) {
  const Bytes good = Encode({{"a.vexil", {1, 2}}, {"b.vexil", {}}});
  std::vector<eng::DecodedJournalEntry> out;
  ASSERT_EQ(eng::DecodeJournal(good, 2, out), eng::JournalRead::Whole);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].fileName, "a.vexil");
  EXPECT_EQ(out[0].bytes, (Bytes{1, 2}));
  EXPECT_TRUE(out[1].bytes.empty());

  auto flipped = [&](size_t at) {
    Bytes b = good;
    b[at] ^= 1;
    return b;
  };
  Bytes trailing = good;
  trailing.insert(trailing.end() - 4, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    size_t maxEntries;
    eng::JournalRead expected;
  };
  const Case cases[] = {
      {"empty", {}, 2, eng::JournalRead::Malformed},
      {"cut short", Bytes(good.begin(), good.end() - 1), 2, eng::JournalRead::Malformed},
      {"another magic", flipped(0), 2, eng::JournalRead::Malformed},
      {"a byte changed", flipped(good.size() / 2), 2, eng::JournalRead::Malformed},
      {"a stray byte before the hash", trailing, 2, eng::JournalRead::Malformed},
      {"more entries than allowed", good, 1, eng::JournalRead::TooManyEntries},
      {"a name with a slash", Encode({{"../a.vexil", {1}}}), 2, eng::JournalRead::Malformed},
      {"the parent folder", Encode({{"..", {1}}}), 2, eng::JournalRead::Malformed},
      {"no name", Encode({{"", {1}}}), 2, eng::JournalRead::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eng::DecodeJournal(c.bytes, c.maxEntries, out), c.expected);
    EXPECT_TRUE(out.empty());
  }
}

// A journal stays while any file it promised is not in place, across later batches, and
// whether it was written now or found at open.
TEST(Journal, TheFileGoesOnlyOnceEveryFileItPromisedIsInPlace) {
  testsupport::UniqueTempDir dir("journal_outstanding");
  eng::Journal journal;
  journal.Open(dir.path().string(), "j", 256);
  const std::string a = "a", b = "b";
  const Bytes one{1};
  const eng::JournalEntry two[] = {{&a, &one}, {&b, &one}};
  std::string error;
  struct Step {
    bool journaled, allInPlace, exists;
  };
  const Step steps[] = {
      {true, false, true},   // a batch with a file that failed
      {false, false, true},  // a later single file fails too
      {false, true, false},  // the one that brings the last in
      {false, true, false},  // nothing to remove
      {true, true, false},   // a batch that lands whole
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(&s - steps);
    if (s.journaled) {
      ASSERT_TRUE(journal.Begin(two, 2, error)) << error;
      EXPECT_TRUE(fs::exists(journal.path())) << "there before the files";
    }
    journal.End(s.journaled, s.allInPlace);
    EXPECT_EQ(fs::exists(journal.path()), s.exists);
  }

  // Found at open: a replay that cannot write a file keeps the journal for a later batch.
  ASSERT_TRUE(journal.Begin(two, 2, error));
  journal.Forget();
  journal.Open(dir.path().string(), "j", 256);
  std::vector<eng::DecodedJournalEntry> entries;
  ASSERT_EQ(journal.ReadLeftover(2, 1024, entries), eng::Journal::Found::Whole);
  fs::create_directory(dir.path() / "b");  // b cannot be replaced
  std::vector<std::string> failed;
  EXPECT_EQ(journal.Replay(entries, [&](const eng::DecodedJournalEntry& e, const std::string&) {
    failed.push_back(e.fileName);
  }), 1u);
  EXPECT_EQ(failed, std::vector<std::string>{"b"});
  EXPECT_TRUE(fs::exists(dir.path() / "a"));
  EXPECT_TRUE(fs::exists(journal.path()));
  journal.End(false, true);
  EXPECT_FALSE(fs::exists(journal.path()));
  EXPECT_EQ(journal.ReadLeftover(2, 1024, entries), eng::Journal::Found::Nothing);
}

}  // namespace
