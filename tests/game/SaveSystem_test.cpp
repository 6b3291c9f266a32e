#include "game/flow/SaveSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using game::SaveSystem;
using Bytes = std::vector<uint8_t>;

namespace {

class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "save_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    eng::SetDataDirectory(dir_.string());
    eng::SetLogEcho(false);
    game::SaveStore::SetBackgroundWriter(true);
  }
  void TearDown() override {
    game::SaveStore::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path File(const std::string& key) const { return dir_ / (key + ".vexil"); }
  // What the files hold once the background writer has caught up.
  bool OnDisk(const std::string& name) const {
    game::SaveStore::Flush();
    return fs::exists(dir_ / name);
  }
  Bytes Read(const std::string& key) const {
    game::SaveStore::Flush();
    std::ifstream in(File(key), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The file as it is now, without a flush (which would try failed writes again).
  Bytes ReadNoFlush(const std::string& key) const { return ReadPath(File(key)); }
  Bytes ReadName(const std::string& name) const {
    game::SaveStore::Flush();
    return ReadPath(dir_ / name);
  }
  static Bytes ReadPath(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& key, const Bytes& bytes) const {
    std::ofstream out(File(key), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Besides the lock file that keeps a second copy of the game from saving here.
  std::vector<std::string> DirectoryEntries() const {
    game::SaveStore::Flush();
    return DirectoryEntriesNoFlush();
  }
  std::vector<std::string> DirectoryEntriesNoFlush() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "saves.lock") names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// The streams written out by hand from the format's byte table, not by the encoder.
Bytes Header() { return {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}; }
Bytes Boxed(const std::string& className, uint8_t primitive, const Bytes& value) {
  Bytes b = Header();
  b.push_back(4);
  b.insert(b.end(), {1, 0, 0, 0});
  b.push_back(static_cast<uint8_t>(className.size()));
  b.insert(b.end(), className.begin(), className.end());
  b.insert(b.end(), {1, 0, 0, 0, 7, 'm', '_', 'v', 'a', 'l', 'u', 'e', 0, primitive});
  b.insert(b.end(), value.begin(), value.end());
  b.push_back(11);
  return b;
}
Bytes Int13() { return Boxed("System.Int32", 8, {13, 0, 0, 0}); }
Bytes Float12_5() { return Boxed("System.Single", 11, {0x00, 0x00, 0x48, 0x41}); }
Bytes BoolTrue() { return Boxed("System.Boolean", 1, {1}); }
Bytes StringStream(const Bytes& lengthAndText) {
  Bytes b = Header();
  b.insert(b.end(), {6, 1, 0, 0, 0});
  b.insert(b.end(), lengthAndText.begin(), lengthAndText.end());
  b.push_back(11);
  return b;
}

TEST_F(SaveSystemTest, WritesTheExactStreamForEachPrimitive) {
  SaveSystem<int32_t>::Save("level", 13);
  SaveSystem<float>::Save("totalMoney", 12.5f);
  SaveSystem<bool>::Save("sound", true);
  SaveSystem<std::string>::Save("name", "hi");

  EXPECT_EQ(Read("level"), Int13());
  EXPECT_EQ(Read("level").size(), 54u);
  EXPECT_EQ(Read("totalMoney"), Float12_5());
  EXPECT_EQ(Read("totalMoney").size(), 55u);
  EXPECT_EQ(Read("sound"), BoolTrue());
  EXPECT_EQ(Read("sound").size(), 53u);
  EXPECT_EQ(Read("name"), StringStream({2, 'h', 'i'}));

  EXPECT_EQ(SaveSystem<int32_t>::Load("level", 0), 13);
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", 0), 12.5f);
  EXPECT_TRUE(SaveSystem<bool>::Load("sound", false));
  EXPECT_EQ(SaveSystem<std::string>::Load("name", ""), "hi");
}

TEST_F(SaveSystemTest, ValuesRoundTripExactly) {
  for (int32_t v : {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    SaveSystem<int32_t>::Save("i", v);
    EXPECT_EQ(SaveSystem<int32_t>::Load("i", 42), v);
  }
  const float floats[] = {0.0f, -0.0f, 12.5f, -3.25e-41f /* subnormal */, 3.4028235e38f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float v : floats) {
    SaveSystem<float>::Save("f", v);
    const float back = SaveSystem<float>::Load("f", 7.0f);
    EXPECT_EQ(std::memcmp(&back, &v, 4), 0) << v;  // bit for bit: keeps -0 and NaN
  }
  for (bool v : {false, true}) {
    SaveSystem<bool>::Save("b", v);
    EXPECT_EQ(SaveSystem<bool>::Load("b", !v), v);
  }
  // 200 bytes need a two-byte length prefix.
  for (const std::string& v : {std::string(), std::string("h\xC3\xA9llo \xF0\x9F\x98\x80"), std::string(200, 'x')}) {
    SaveSystem<std::string>::Save("s", v);
    EXPECT_EQ(SaveSystem<std::string>::Load("s", "default"), v);
  }
  EXPECT_EQ(Read("s")[22], 0xC8);
  EXPECT_EQ(Read("s")[23], 0x01);
}

TEST_F(SaveSystemTest, MissingKeyGivesTheDefaultAndCreatesNothing) {
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 1), 1);
  EXPECT_EQ(SaveSystem<bool>::Load("sound", true), true);
  EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(SaveSystemTest, KeyGoesIntoThePathUnchanged) {
  SaveSystem<int32_t>::Save("lastLevelNum", 3);
  SaveSystem<int32_t>::Save("My Key", 4);
  EXPECT_TRUE(OnDisk("lastLevelNum.vexil"));
  EXPECT_TRUE(OnDisk("My Key.vexil"));

  SaveSystem<int32_t>::extensionName = "dat";
  SaveSystem<int32_t>::Save("lastLevelNum", 5);
  EXPECT_TRUE(OnDisk("lastLevelNum.dat"));
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), 5);
  SaveSystem<int32_t>::extensionName = "vexil";
  EXPECT_EQ(SaveSystem<int32_t>::Load("lastLevelNum", 0), 3);
}

TEST_F(SaveSystemTest, AnotherTypeUnderTheKeyGivesTheDefault) {
  SaveSystem<float>::Save("totalMoney", 12.5f);
  EXPECT_EQ(SaveSystem<int32_t>::Load("totalMoney", -7), -7);
  EXPECT_EQ(SaveSystem<bool>::Load("totalMoney", true), true);
  EXPECT_EQ(SaveSystem<std::string>::Load("totalMoney", "d"), "d");

  SaveSystem<int32_t>::Save("n", 1);
  EXPECT_EQ(SaveSystem<float>::Load("n", 2.0f), 2.0f);
  EXPECT_EQ(SaveSystem<bool>::Load("n", false), false);

  SaveSystem<std::string>::Save("t", "1");
  EXPECT_EQ(SaveSystem<int32_t>::Load("t", 9), 9);
  // The same name under two types is one file: the later save wins.
  SaveSystem<int32_t>::Save("t", 8);
  EXPECT_EQ(SaveSystem<int32_t>::Load("t", 9), 8);
}

TEST_F(SaveSystemTest, EveryCutOffOfAValidFileGivesTheDefault) {
  for (const Bytes& whole : {Int13(), Float12_5(), BoolTrue(), StringStream({2, 'h', 'i'})}) {
    for (size_t n = 0; n < whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
      Write("k", cut);
      EXPECT_EQ(SaveSystem<int32_t>::Load("k", -1), -1) << n;
      EXPECT_EQ(SaveSystem<float>::Load("k", -1.0f), -1.0f) << n;
      EXPECT_EQ(SaveSystem<bool>::Load("k", false), false) << n;
      EXPECT_EQ(SaveSystem<bool>::Load("k", true), true) << n;
      EXPECT_EQ(SaveSystem<std::string>::Load("k", "d"), "d") << n;
      EXPECT_EQ(Read("k"), cut) << "Load changed the file";
    }
  }
}

// One byte changed (or added) at a time in an otherwise valid integer file.
TEST_F(SaveSystemTest, MalformedFilesGiveTheDefaultAndStayUnchanged) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto patched = [](Bytes b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  Bytes trailing = Int13();
  trailing.push_back(0);
  Bytes noEnd = Int13();
  noEnd.back() = 0;
  const Case cases[] = {
      {"text file", {'1', '3', '\n'}},
      {"wrong header record", patched(Int13(), 0, 1)},
      {"major version 2", patched(Int13(), 9, 2)},
      {"minor version 1", patched(Int13(), 13, 1)},
      {"root id is not the object", patched(Int13(), 1, 2)},
      {"other class record", patched(Int13(), 17, 5)},
      {"class name System.Int33", patched(Int13(), 34, '3')},
      {"two members", patched(Int13(), 35, 2)},
      {"member m_valuf", patched(Int13(), 46, 'f')},
      {"member not primitive", patched(Int13(), 47, 1)},
      {"member typed Int64", patched(Int13(), 48, 9)},
      {"no message end", noEnd},
      {"bytes after the stream", trailing},
      {"name length runs past the end", patched(Int13(), 22, 200)},
      {"six-byte length", [] {
         Bytes b = Header();
         b.insert(b.end(), {6, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 11});
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Write("k", c.bytes);
    EXPECT_EQ(SaveSystem<int32_t>::Load("k", -1), -1) << c.what;
    EXPECT_EQ(SaveSystem<std::string>::Load("k", "d"), "d") << c.what;
    EXPECT_EQ(Read("k"), c.bytes) << c.what;
  }

  Write("b", Boxed("System.Boolean", 1, {2}));
  EXPECT_EQ(SaveSystem<bool>::Load("b", false), false) << "a boolean is 0 or 1";
  EXPECT_EQ(SaveSystem<bool>::Load("b", true), true);

  Write("s", StringStream({2, 0xC3, 0x28}));
  EXPECT_EQ(SaveSystem<std::string>::Load("s", "d"), "d") << "invalid UTF-8";
  Write("s", StringStream({2, 0xC0, 0xAF}));
  EXPECT_EQ(SaveSystem<std::string>::Load("s", "d"), "d") << "overlong UTF-8";
  Write("s", StringStream({3, 'a', 'b'}));
  EXPECT_EQ(SaveSystem<std::string>::Load("s", "d"), "d") << "text shorter than its length";
}

TEST_F(SaveSystemTest, AcceptsOtherValidIdsAndLengthEncodings) {
  Bytes ids = Int13();
  ids[1] = 7;   // RootId
  ids[18] = 7;  // ObjectId
  Write("k", ids);
  EXPECT_EQ(SaveSystem<int32_t>::Load("k", 0), 13);

  Bytes negative = Boxed("System.Boolean", 1, {1});
  for (size_t at : {1u, 18u}) std::memset(&negative[at], 0xFF, 4);  // id -1 as root
  Write("b", negative);
  EXPECT_TRUE(SaveSystem<bool>::Load("b", false));

  // A length of 2 written in two bytes instead of one.
  Write("s", StringStream({0x82, 0x00, 'o', 'k'}));
  EXPECT_EQ(SaveSystem<std::string>::Load("s", "d"), "ok");

  Bytes zeroId = Int13();
  zeroId[1] = 0;
  zeroId[18] = 0;
  Write("z", zeroId);
  EXPECT_EQ(SaveSystem<int32_t>::Load("z", -1), -1) << "object id 0 is never valid";
}

TEST_F(SaveSystemTest, SwitchedOffStoreNeitherWritesNorReads) {
  SaveSystem<int32_t>::Save("k", 5);
  SaveSystem<int32_t>::isSaveSystenOn = false;
  SaveSystem<int32_t>::Save("k", 6);
  SaveSystem<int32_t>::Save("other", 6);
  EXPECT_EQ(SaveSystem<int32_t>::Load("k", -1), -1);
  EXPECT_FALSE(OnDisk("other.vexil"));
  EXPECT_EQ(Read("k"), Boxed("System.Int32", 8, {5, 0, 0, 0})) << "the old file stays";

  // The switch belongs to one type only.
  SaveSystem<float>::Save("f", 1.5f);
  EXPECT_EQ(SaveSystem<float>::Load("f", 0.0f), 1.5f);

  SaveSystem<int32_t>::isSaveSystenOn = true;
  EXPECT_EQ(SaveSystem<int32_t>::Load("k", -1), 5);
}

// A file that holds no valid value of its key is kept as "<key>.vexil.bad" (one, the newest)
// when the key is next saved, then replaced: whether the key was loaded first (and found
// malformed) or first met by the save.
TEST_F(SaveSystemTest, SaveKeepsAMalformedFileAsBadThenReplacesIt) {
  Write("loaded", {'j', 'u', 'n', 'k'});
  EXPECT_EQ(SaveSystem<int32_t>::Load("loaded", -1), -1);
  Write("neverLoaded", {'o', 'l', 'd'});
  SaveSystem<int32_t>::Save("loaded", 13);
  SaveSystem<int32_t>::Save("neverLoaded", 13);
  EXPECT_EQ(Read("loaded"), Int13());
  EXPECT_EQ(Read("neverLoaded"), Int13());
  EXPECT_EQ(ReadName("loaded.vexil.bad"), (Bytes{'j', 'u', 'n', 'k'}));
  EXPECT_EQ(ReadName("neverLoaded.vexil.bad"), (Bytes{'o', 'l', 'd'}));

  // A valid file is replaced without a copy, and the copy kept stays the one it was.
  SaveSystem<int32_t>::Save("loaded", 14);
  EXPECT_EQ(SaveSystem<int32_t>::Load("loaded", 0), 14);
  EXPECT_EQ(ReadName("loaded.vexil.bad"), (Bytes{'j', 'u', 'n', 'k'}));

  // The next session finds new junk: the newest copy is the one kept.
  game::SaveStore::Close();
  Write("loaded", {'n', 'e', 'w'});
  EXPECT_EQ(SaveSystem<int32_t>::Load("loaded", -1), -1);
  SaveSystem<int32_t>::Save("loaded", 15);
  EXPECT_EQ(ReadName("loaded.vexil.bad"), (Bytes{'n', 'e', 'w'}));
  std::vector<std::string> entries = DirectoryEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"loaded.vexil", "loaded.vexil.bad", "neverLoaded.vexil",
                                               "neverLoaded.vexil.bad"}))
      << "one copy a key, no temporary file";
}

// A write that fails keeps its value: loads in this session see it, it is written again with
// the next save or flush, and the file holds the old value meanwhile.
TEST_F(SaveSystemTest, FailedWriteIsTriedAgainAndDoesNotThrow) {
  const std::string pid = std::to_string(getpid());
  SaveSystem<int32_t>::Save("blocked", 13);
  game::SaveStore::Flush();
  // A directory where the temporary file must go makes the write fail.
  const fs::path blocker = dir_ / ("blocked.vexil." + pid + ".tmp");
  fs::create_directory(blocker);
  eng::ClearLog();
  EXPECT_NO_THROW(SaveSystem<int32_t>::Save("blocked", 99));
  game::SaveStore::Flush();
  game::SaveStore::Flush();
  EXPECT_EQ(ReadNoFlush("blocked"), Int13()) << "the old value stays on disk";
  EXPECT_EQ(SaveSystem<int32_t>::Load("blocked", 0), 99) << "the session keeps what it saved";
  EXPECT_EQ(game::SaveStore::Status(), game::SaveStatus::CannotSave);
  ASSERT_EQ(eng::LogLines().size(), 1u) << "one line, not one a try";
  EXPECT_NE(eng::LogLines()[0].find("blocked.vexil." + pid + ".tmp"), std::string::npos);
  fs::remove(blocker);
  game::SaveStore::Flush();
  EXPECT_EQ(ReadNoFlush("blocked"), Boxed("System.Int32", 8, {99, 0, 0, 0})) << "written again once it can be";
  EXPECT_EQ(game::SaveStore::Status(), game::SaveStatus::Saving);

  // A directory at the key's own path is not a file of ours: never written, no temporary left.
  fs::create_directory(dir_ / "dirkey.vexil");
  EXPECT_NO_THROW(SaveSystem<int32_t>::Save("dirkey", 1));
  EXPECT_FALSE(OnDisk("dirkey.vexil." + pid + ".tmp"));
  EXPECT_EQ(SaveSystem<int32_t>::Load("dirkey", -1), -1);
  EXPECT_TRUE(fs::is_directory(dir_ / "dirkey.vexil"));

  // A data directory that is a plain file: nothing written, nothing thrown, and it says so.
  Write("plain", {1});
  eng::SetDataDirectory(File("plain").string());
  EXPECT_NO_THROW(SaveSystem<float>::Save("f", 1.0f));
  game::SaveStore::Flush();
  EXPECT_EQ(game::SaveStore::Status(), game::SaveStatus::CannotSave);
  EXPECT_EQ(ReadName("plain.vexil"), Bytes{1});
}

// Nobody has to ask: a save reaches the disk by itself, and the last of a burst is what stays.
TEST_F(SaveSystemTest, TheWriterWritesWithoutAFlush) {
  for (int i = 0; i <= 13; ++i) SaveSystem<int32_t>::Save("level", i);
  EXPECT_EQ(SaveSystem<int32_t>::Load("level", -1), 13) << "a load sees the value on its way";
  Bytes onDisk;
  // The promise is well within a second; the bound is loose for a loaded machine.
  for (int tries = 0; tries < 500 && onDisk != Int13(); ++tries) {
    usleep(10000);
    std::ifstream in(File("level"), std::ios::binary);
    onDisk.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(onDisk, Int13());
}

// A full disk, as the writer meets it: the file size limit makes the write itself fail. The
// old value stays on disk and the new one is written once there is room.
TEST_F(SaveSystemTest, FullDiskKeepsTheOldValueAndWritesTheNewOneLater) {
  SaveSystem<float>::Save("totalMoney", 12.5f);
  game::SaveStore::Flush();
  eng::ClearLog();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveSystem<float>::Save("totalMoney", 99.0f);
  game::SaveStore::Flush();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadNoFlush("totalMoney"), Float12_5());
  EXPECT_EQ(eng::LogLines().size(), 1u);
  EXPECT_EQ(DirectoryEntriesNoFlush(), std::vector<std::string>{"totalMoney.vexil"}) << "no temporary file stays";
  game::SaveStore::PushNow();  // a level's end tries again
  EXPECT_EQ(Read("totalMoney"), Boxed("System.Single", 11, {0x00, 0x00, 0xC6, 0x42})) << "99 once there is room";
}

// What stands at a key's name and is not a regular file is nobody's to replace: the default,
// one line, and it stays as it was, whatever the session saves under its key. A regular file
// that cannot be read (no permission, too large) is kept as .bad and replaced by the next save.
TEST_F(SaveSystemTest, UnreadableFilesAreLoggedOnceAndOnlyRegularOnesReplaced) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
    bool needsNonRoot;
    bool replaced;
  };
  const Case cases[] = {
      {"no read permission",
       [](const fs::path& f) {
         std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(Int13().data()), 54);
         fs::permissions(f, fs::perms::none);
       },
       true, true},
      {"over 1 MiB", [](const fs::path& f) { std::ofstream(f) << std::string((1u << 20) + 1, 'x'); }, false, true},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, false, false},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, false},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); }, false, false},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root reads every file
    const std::string key = std::string("k") + std::to_string(&c - cases);
    const fs::path file = File(key);
    c.make(file);
    struct stat before {};
    ASSERT_EQ(lstat(file.c_str(), &before), 0);
    eng::ClearLog();

    EXPECT_EQ(SaveSystem<int32_t>::Load(key, -1), -1);
    EXPECT_EQ(SaveSystem<int32_t>::Load(key, -2), -2);
    SaveSystem<int32_t>::Save(key, 7);
    SaveSystem<int32_t>::Save(key, 8);
    game::SaveStore::Flush();
    ASSERT_EQ(eng::LogLines().size(), 1u);
    EXPECT_NE(eng::LogLines()[0].find(file.string()), std::string::npos) << eng::LogLines()[0];

    const fs::path kept = c.replaced ? fs::path(file.string() + ".bad") : file;
    struct stat after {};
    ASSERT_EQ(lstat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself is kept";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
    std::error_code ec;
    if (c.replaced) {
      EXPECT_EQ(ReadNoFlush(key), Boxed("System.Int32", 8, {8, 0, 0, 0}));
    } else {
      EXPECT_FALSE(fs::exists(file.string() + ".bad", ec));
    }
    // Let the fixture remove it.
    fs::permissions(kept, fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

// A second copy of the game on the same data folder: one line, then it plays without saving.
TEST_F(SaveSystemTest, FolderInUseByAnotherCopyIsNotSavedTo) {
  Write("k", Int13());
  const int holder = open((dir_ / "saves.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  eng::ClearLog();

  EXPECT_EQ(SaveSystem<int32_t>::Load("k", 0), 13) << "saves are still read";
  SaveSystem<int32_t>::Save("k", 14);
  SaveSystem<int32_t>::Save("other", 1);
  EXPECT_FALSE(game::SaveStore::CanSave());
  EXPECT_EQ(Read("k"), Int13());
  EXPECT_FALSE(OnDisk("other.vexil"));
  ASSERT_EQ(eng::LogLines().size(), 1u);
  EXPECT_NE(eng::LogLines()[0].find("in use"), std::string::npos) << eng::LogLines()[0];

  // Once the other copy is gone, the next start saves again.
  close(holder);
  game::SaveStore::Close();
  SaveSystem<int32_t>::Save("k", 14);
  EXPECT_TRUE(game::SaveStore::CanSave());
  EXPECT_EQ(Read("k"), Boxed("System.Int32", 8, {14, 0, 0, 0}));
}

// Temporary names carry the process id, and the copy that holds the folder clears those a
// killed copy left.
TEST_F(SaveSystemTest, TemporaryNamesAreOwnedByTheProcess) {
  Write("k.vexil.4242", {1});  // not a temporary name of ours: kept
  std::ofstream(dir_ / "k.vexil.4242.tmp") << "left by a killed copy";
  std::ofstream(dir_ / "k.vexil.tmp") << "left by an older build";
  SaveSystem<int32_t>::Save("k", 13);
  std::vector<std::string> entries = DirectoryEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"k.vexil", "k.vexil.4242.vexil"}));
}

TEST_F(SaveSystemTest, TextThatIsNotUtf8IsNotSaved) {
  SaveSystem<std::string>::Save("s", "old");
  SaveSystem<std::string>::Save("s", std::string("\xFF\xFE", 2));
  EXPECT_EQ(SaveSystem<std::string>::Load("s", "d"), "old");
}

}  // namespace

namespace {
fs::path g_persistDir;
std::vector<std::vector<std::string>> g_persisted;  // the folder's files at each persist call
void RecordPersist() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(g_persistDir))
    if (e.path().filename() != "saves.lock") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  g_persisted.push_back(names);
}
}  // namespace

// The browser copies the data folder to IndexedDB through the persist hook. A purchase's batch
// asks for that copy as it ends, with both of its files in the folder, and not before, so a
// reload right after a purchase finds it.
TEST_F(SaveSystemTest, ABatchEndsByHandingItsFilesToLastingStorage) {
  game::SaveStore::SetBackgroundWriter(false);  // as in the browser: no threads
  g_persistDir = dir_;
  g_persisted.clear();
  game::SaveStore::SetPersistHook(RecordPersist);
  {
    game::SaveStore::Batch purchase;
    SaveSystem<float>::Save("totalMoney", 2.5f);
    SaveSystem<int32_t>::Save("powerLevel", 2);
    EXPECT_TRUE(g_persisted.empty()) << "the copy started before the batch was whole";
  }
  game::SaveStore::SetPersistHook(nullptr);
  ASSERT_EQ(g_persisted.size(), 1u);
  EXPECT_EQ(g_persisted[0], (std::vector<std::string>{"powerLevel.vexil", "totalMoney.vexil"}));
}
