// The save store's own promises, each driven by hand: batches and their journal, writes that
// fail and are tried again, journals that cannot be trusted, the data folder's lock.
#include "game/flow/SaveStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/storage/Journal.h"
#include "game/flow/SaveStream.h"
#include "game/flow/SaveSystem.h"
#include "support/UniqueTempDir.h"

namespace fs = std::filesystem;
using game::SaveStatus;
using game::SaveStore;
using game::SaveSystem;
using Bytes = std::vector<uint8_t>;

namespace {

class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeUniqueTempDir("save_store");
    eng::SetDataDirectory(dir_.string());
    eng::SetLogEcho(false);
    eng::ClearLog();
  }
  void TearDown() override {
    SaveStore::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path File(const std::string& key) const { return dir_ / (key + ".vexil"); }
  fs::path Journal() const { return dir_ / "saves.journal"; }
  // The file as it is on disk now; no flush, which would try failed writes again.
  static Bytes ReadPath(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void WritePath(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  template <class T>
  bool OnDisk(const std::string& key, T expected) const {
    T value{};
    const Bytes b = ReadPath(File(key));
    return game::DecodeSaveStream(b.data(), b.size(), value) && value == expected;
  }
  // A directory where a key's temporary file must go: every write of that key fails.
  fs::path Block(const std::string& key) const {
    const fs::path blocker = dir_ / (key + ".vexil." + std::to_string(getpid()) + ".tmp");
    fs::create_directory(blocker);
    return blocker;
  }
  // What the game does on a purchase: the price paid and the level bought, together.
  static void Buy(float balance, int32_t level) {
    SaveStore::Batch purchase;
    SaveSystem<float>::Save("totalMoney", balance);
    SaveSystem<int32_t>::Save("incomeLevel", level);
  }
  static Bytes JournalOf(const std::vector<std::pair<std::string, Bytes>>& files) {
    std::vector<eng::JournalEntry> entries;
    for (const auto& [name, bytes] : files) entries.push_back({&name, &bytes});
    Bytes out;
    eng::EncodeJournal(entries.data(), entries.size(), out);
    return out;
  }
  int LogLinesWith(const std::string& part) const {
    int n = 0;
    for (const std::string& line : eng::LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }

  fs::path dir_;
};

// --- batches, by hand ---

// With the background writer off (the browser), a purchase is one journal of its two files,
// there before the first of them is replaced, and gone after the last.
TEST_F(SaveStoreTest, WithoutTheWriterAPurchaseWritesOneJournalOfItsTwoFiles) {
  SaveStore::SetBackgroundWriter(false);
  SaveSystem<float>::Save("totalMoney", 100);
  static std::vector<std::pair<size_t, size_t>> calls;
  static std::vector<std::string> journalNames;
  static fs::path journal;
  calls.clear();
  journalNames.clear();
  journal = Journal();
  SaveStore::SetAfterFileHook([](size_t done, size_t total) {
    calls.push_back({done, total});
    if (done != 1) return;
    const Bytes bytes = ReadPath(journal);
    std::vector<eng::DecodedJournalEntry> entries;
    if (eng::DecodeJournal(bytes, 8, entries) != eng::JournalRead::Whole) return;
    for (const auto& e : entries) journalNames.push_back(e.fileName);
  });
  Buy(95, 2);
  EXPECT_EQ(calls, (std::vector<std::pair<size_t, size_t>>{{1, 2}, {2, 2}})) << "one batch of both files";
  std::sort(journalNames.begin(), journalNames.end());
  EXPECT_EQ(journalNames, (std::vector<std::string>{"incomeLevel.vexil", "totalMoney.vexil"}));
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_TRUE(OnDisk<float>("totalMoney", 95));
  EXPECT_TRUE(OnDisk<int32_t>("incomeLevel", 2));
}

// With the writer on: a purchase, then more earnings, then a restart reads the later balance
// with the level bought, and no journal is left.
TEST_F(SaveStoreTest, APurchaseThenEarningsSurviveARestartAndLeaveNoJournal) {
  SaveStore::SetBackgroundWriter(true);
  SaveSystem<float>::Save("totalMoney", 100);
  Buy(95, 2);
  SaveSystem<float>::Save("totalMoney", 96);
  SaveSystem<float>::Save("totalMoney", 97);
  SaveStore::Close();
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 97);
  EXPECT_EQ(SaveSystem<int32_t>::Load("incomeLevel", 1), 2);
}

// A load while the writer is in the middle of writing the key returns the value being
// written, and a save meanwhile is the one that stays: the writer is held by hand.
TEST_F(SaveStoreTest, ALoadDuringTheWriteOfItsKeyReturnsTheNewValue) {
  SaveStore::SetBackgroundWriter(true);
  static std::atomic<bool> inWriter, release;
  inWriter = false;
  release = false;
  SaveStore::SetBeforeFilesHook([](size_t) {
    inWriter = true;
    while (!release) std::this_thread::yield();
  });
  SaveSystem<int32_t>::Save("lastLevelNum", 5);
  while (!inWriter) std::this_thread::yield();
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), 5) << "in flight";
  SaveSystem<int32_t>::Save("lastLevelNum", 6);
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), 6) << "saved while the writer works";
  SaveStore::SetBeforeFilesHook(nullptr);
  release = true;
  SaveStore::Flush();
  EXPECT_TRUE(OnDisk<int32_t>("lastLevelNum", 6));
}

// --- writes that fail ---

// A purchase whose level cannot be written keeps its journal, and every later batch carries
// the level again: a restart finds the level bought with the later balance, never the money
// spent without the upgrade.
TEST_F(SaveStoreTest, AJournalStaysUntilEveryFileOfItsBatchIsInPlace) {
  SaveStore::SetBackgroundWriter(false);
  SaveSystem<float>::Save("totalMoney", 100);
  SaveSystem<int32_t>::Save("incomeLevel", 1);
  const fs::path blocker = Block("incomeLevel");
  Buy(95, 2);
  EXPECT_TRUE(OnDisk<float>("totalMoney", 95));
  EXPECT_TRUE(OnDisk<int32_t>("incomeLevel", 1));
  EXPECT_TRUE(fs::exists(Journal())) << "its batch is not all in place";
  SaveSystem<float>::Save("totalMoney", 100);  // earnings after the purchase
  EXPECT_TRUE(OnDisk<float>("totalMoney", 100));
  EXPECT_TRUE(fs::exists(Journal()));
  EXPECT_EQ(SaveStore::Status(), SaveStatus::CannotSave);
  EXPECT_EQ(LogLinesWith("incomeLevel.vexil"), 1) << "one line, not one a try";

  SaveStore::Close();  // the game ends with the disk still refusing
  fs::remove(blocker);
  eng::ClearLog();
  EXPECT_EQ(SaveSystem<int32_t>::Load("incomeLevel", 1), 2);
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 100);
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(LogLinesWith("wrote again the 2 saves"), 1);
}

// A start that cannot write the batch again keeps the journal and says so; the session plays
// with the journal's values, and writes them once it can.
TEST_F(SaveStoreTest, AReplayThatCannotWriteKeepsTheJournal) {
  WritePath(Journal(), JournalOf({{"totalMoney.vexil", game::EncodeSaveStream(95.0f)},
                                  {"incomeLevel.vexil", game::EncodeSaveStream(int32_t(2))}}));
  WritePath(File("incomeLevel"), game::EncodeSaveStream(int32_t(1)));
  const fs::path blocker = Block("incomeLevel");
  EXPECT_EQ(SaveSystem<int32_t>::Load("incomeLevel", 1), 2) << "the journal's level, not the file's";
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 95);
  EXPECT_TRUE(fs::exists(Journal()));
  EXPECT_EQ(LogLinesWith("kept its journal"), 1);
  EXPECT_EQ(LogLinesWith("wrote again"), 0);
  EXPECT_EQ(SaveStore::Status(), SaveStatus::CannotSave);
  fs::remove(blocker);
  SaveStore::Flush();
  EXPECT_TRUE(OnDisk<int32_t>("incomeLevel", 2));
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(SaveStore::Status(), SaveStatus::Saving);
}

// --- journals that are not ours ---

// Only "<key>.vexil" of the game's keys, each once, at most as many as there are keys: any
// other journal is removed with one line, and what it names is left alone.
TEST_F(SaveStoreTest, AJournalNamingOtherFilesIsNotReplayed) {
  const Bytes value = game::EncodeSaveStream(int32_t(7));
  std::vector<std::pair<std::string, Bytes>> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({"totalMoney.vexil", value});
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> files;
    const char* line;
  };
  const Case cases[] = {
      {"the lock file", {{"saves.lock", value}, {"totalMoney.vexil", value}}, "not a whole save journal"},
      {"the analytics", {{"analytics.jsonl", value}}, "not a whole save journal"},
      {"a key twice", {{"totalMoney.vexil", value}, {"totalMoney.vexil", value}}, "not a whole save journal"},
      {"another key", {{"someoneElse.vexil", value}}, "not a whole save journal"},
      {"another extension", {{"totalMoney.dat", value}}, "not a whole save journal"},
      {"more entries than keys", nine, "names more files than the 8 saves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveStore::Close();
    for (const char* name : {"saves.lock", "analytics.jsonl", "totalMoney.vexil", "someoneElse.vexil"})
      WritePath(dir_ / name, {'o', 'l', 'd'});
    WritePath(Journal(), JournalOf(c.files));
    eng::ClearLog();
    EXPECT_TRUE(SaveStore::CanSave());
    EXPECT_FALSE(fs::exists(Journal()));
    ASSERT_EQ(eng::LogLines().size(), 1u);
    EXPECT_NE(eng::LogLines()[0].find(c.line), std::string::npos) << eng::LogLines()[0];
    for (const char* name : {"analytics.jsonl", "totalMoney.vexil", "someoneElse.vexil"})
      EXPECT_EQ(ReadPath(dir_ / name), (Bytes{'o', 'l', 'd'})) << name;
  }
  // A huge count is refused before anything is read past it.
  Bytes huge = JournalOf({{"totalMoney.vexil", value}});
  huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
  EXPECT_EQ(eng::DecodeJournal(huge, 8, *std::make_unique<std::vector<eng::DecodedJournalEntry>>()),
            eng::JournalRead::TooManyEntries);
}

// --- the data folder's lock ---

// A second copy keeps what it saves in memory, is told so (the status the HUD shows), tries
// the lock again at each level's end, and once the first copy is gone writes all it held.
TEST_F(SaveStoreTest, ASecondCopyTakesOverAtALevelsEndOnceTheFirstIsGone) {
  SaveStore::SetBackgroundWriter(false);
  WritePath(File("totalMoney"), game::EncodeSaveStream(50.0f));
  const int holder = open((dir_ / "saves.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 50) << "saves are still read";
  EXPECT_EQ(SaveStore::Status(), SaveStatus::OpenElsewhere);
  Buy(45, 2);
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 45) << "the session sees what it saved";
  SaveStore::PushNow();
  EXPECT_TRUE(OnDisk<float>("totalMoney", 50.0f)) << "nothing written while the other copy plays";
  EXPECT_FALSE(fs::exists(File("incomeLevel")));
  EXPECT_EQ(LogLinesWith("in use by another copy"), 1);

  close(holder);  // the first copy exits
  EXPECT_EQ(SaveStore::Status(), SaveStatus::OpenElsewhere) << "not before a level's end";
  SaveStore::PushNow();
  EXPECT_EQ(SaveStore::Status(), SaveStatus::Saving);
  EXPECT_TRUE(OnDisk<float>("totalMoney", 45.0f));
  EXPECT_TRUE(OnDisk<int32_t>("incomeLevel", 2));
  EXPECT_EQ(LogLinesWith("free again"), 1);
}

// A lock file that cannot be opened turns nothing off silently: a batch left half done is put
// together and stale temporary files go all the same, nothing is saved, and it says so.
TEST_F(SaveStoreTest, ALockThatCannotBeOpenedStillReplaysAndSavesNothing) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& lock, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
      {"a link to a file", [](const fs::path& lock, const fs::path& elsewhere) { fs::create_symlink(elsewhere, lock); }},
      {"a link to nothing", [](const fs::path& lock, const fs::path&) { fs::create_symlink("gone", lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveStore::Close();
    const fs::path sub = dir_ / std::to_string(&c - cases);
    fs::create_directories(sub);
    eng::SetDataDirectory(sub.string());
    const fs::path elsewhere = dir_ / ("elsewhere" + std::to_string(&c - cases));
    WritePath(elsewhere, {'k', 'e', 'e', 'p'});
    c.make(sub / "saves.lock", elsewhere);
    WritePath(sub / "saves.journal", JournalOf({{"totalMoney.vexil", game::EncodeSaveStream(95.0f)},
                                                {"incomeLevel.vexil", game::EncodeSaveStream(int32_t(2))}}));
    WritePath(sub / "totalMoney.vexil.4242.tmp", {1});
    eng::ClearLog();

    EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 95) << "replayed";
    EXPECT_EQ(SaveSystem<int32_t>::Load("incomeLevel", 1), 2);
    EXPECT_FALSE(fs::exists(sub / "saves.journal"));
    EXPECT_FALSE(fs::exists(sub / "totalMoney.vexil.4242.tmp"));
    EXPECT_EQ(SaveStore::Status(), SaveStatus::CannotSave);
    EXPECT_FALSE(SaveStore::CanSave());
    SaveSystem<float>::Save("totalMoney", 10);
    SaveStore::Flush();
    Bytes b = ReadPath(sub / "totalMoney.vexil");
    float onDisk = 0;
    EXPECT_TRUE(game::DecodeSaveStream(b.data(), b.size(), onDisk) && onDisk == 95) << "nothing saved";
    EXPECT_EQ(ReadPath(elsewhere), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(LogLinesWith("cannot lock the data folder"), 1);
  }
}

// --- a real full disk ---

// One free block on the data folder's own file system (a small tmpfs): the purchase's
// journal takes the block, its files fail, and a restart still finds the level with the price
// paid for it, never the money spent without the upgrade. Needs root to mount.
TEST_F(SaveStoreTest, AFullDiskNeverLeavesAPurchaseHalfDone) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const fs::path mnt = dir_ / "tmpfs";
  fs::create_directories(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() {
      SaveStore::Close();
      umount2(at.c_str(), MNT_DETACH);
    }
  } unmount{mnt};
  eng::SetDataDirectory(mnt.string());
  SaveStore::SetBackgroundWriter(true);
  SaveSystem<float>::Save("totalMoney", 100);
  SaveSystem<int32_t>::Save("incomeLevel", 1);
  SaveStore::Flush();
  // Fill the rest, then free one page.
  const fs::path filler = mnt / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string page(4096, 'x');
    while (out.write(page.data(), std::streamsize(page.size())) && out.flush()) {
    }
  }
  ASSERT_GT(fs::file_size(filler), 4096u);
  fs::resize_file(filler, fs::file_size(filler) / 4096 * 4096 - 4096);

  Buy(95, 2);
  SaveSystem<float>::Save("totalMoney", 96);  // earnings after the purchase
  SaveStore::Flush();
  EXPECT_EQ(SaveStore::Status(), SaveStatus::CannotSave);
  SaveStore::Close();  // the game ends; the disk is still full

  float money = SaveSystem<float>::Load("totalMoney", 0);
  int32_t level = SaveSystem<int32_t>::Load("incomeLevel", 1);
  EXPECT_TRUE((level == 1 && money == 100) || (level == 2 && (money == 95 || money == 96)))
      << "level " << level << " with " << money;
  SaveStore::Close();

  fs::remove(filler);  // room again
  SaveSystem<float>::Save("totalMoney", SaveSystem<float>::Load("totalMoney", 0));
  SaveStore::Close();
  money = SaveSystem<float>::Load("totalMoney", 0);
  level = SaveSystem<int32_t>::Load("incomeLevel", 1);
  EXPECT_EQ(level, 2);
  EXPECT_TRUE(money == 95 || money == 96) << money;
  EXPECT_FALSE(fs::exists(mnt / "saves.journal"));
}

}  // namespace
