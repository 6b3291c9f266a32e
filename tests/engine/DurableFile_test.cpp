// Files replaced whole: what the reader refuses without blocking, what a replace leaves when it
// cannot finish, which leftovers of killed processes go.
#include "engine/storage/DurableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/UniqueTempDir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends, and the file is
// complete before a test reads it. Binary mode keeps the bytes as given.
void WritePath(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each row builds something different at the same path and reads it with a limit of 4 bytes: 1234
// just fits, while 12345 is refused rather than cut short. A missing path and a good read both
// leave the reason empty.
TEST(DurableFile, TheReaderTakesOnlyARegularFileWithinItsSize) {
  testsupport::UniqueTempDir dir("durable_read");
  const fs::path at = dir.path() / "f";
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    eng::FileRead expected;
    const char* reason;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, eng::FileRead::Missing, ""},
      {"a file", [](const fs::path& f) { WritePath(f, "1234"); }, eng::FileRead::Read, ""},
      {"one byte too many", [](const fs::path& f) { WritePath(f, "12345"); }, eng::FileRead::Unreadable, "larger than 4 bytes"},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, eng::FileRead::Unreadable, "not a regular file"},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, eng::FileRead::Unreadable, "not a regular file"},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink("gone", f); }, eng::FileRead::Unreadable, "a link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Clears what the row before made, be it file, FIFO, directory or link, so each row starts
    // from an empty path.
    fs::remove_all(at, ec);
    c.make(at);
    // Starts with a stray byte, so a read that fails has to empty the buffer, and a good one has
    // to replace its content instead of adding to it.
    Bytes bytes{9};
    std::string reason;
    EXPECT_EQ(eng::ReadWholeFile(at.string(), 4, bytes, reason), c.expected);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(bytes, c.expected == eng::FileRead::Read ? (Bytes{'1', '2', '3', '4'}) : Bytes{});
  }
}

// A link planted at the temporary name is not followed, and a replace that fails keeps the old
// file and leaves no temporary behind.
TEST(DurableFile, AReplaceThatCannotFinishKeepsTheOldFile) {
  testsupport::UniqueTempDir dir("durable_replace");
  const fs::path file = dir.path() / "f", temp = dir.path() / "f.tmp", elsewhere = dir.path() / "elsewhere";
  WritePath(file, "old");
  WritePath(elsewhere, "keep");
  // A write that went through the link would change the text in elsewhere, which is why that file
  // is read back below.
  fs::create_symlink(elsewhere, temp);
  const Bytes next{'n', 'e', 'w'};
  std::string error;
  EXPECT_FALSE(eng::ReplaceFile(file.string(), temp.string(), next.data(), next.size(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  std::ifstream kept(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  // Removes the link itself, not its target, and so frees the temporary name for the next attempt.
  fs::remove(temp);

  fs::create_directory(dir.path() / "d");  // a directory cannot be renamed over
  // Here the temporary can be written and the failure comes at the rename, hence the other message
  // and the check that the temporary is gone.
  EXPECT_FALSE(eng::ReplaceFile((dir.path() / "d").string(), temp.string(), next.data(), next.size(), error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(temp));

  EXPECT_TRUE(eng::ReplaceFile(file.string(), eng::TemporaryName(file.string()), next.data(), next.size(), error));
  std::ifstream now(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), "new");
  EXPECT_FALSE(fs::exists(eng::TemporaryName(file.string())));
}

TEST(DurableFile, OnlyTemporaryFilesOfKilledProcessesAreRemoved) {
  testsupport::UniqueTempDir dir("durable_leftovers");
  const fs::path d = dir.path();
  for (const char* name : {"a.vexil.4242.tmp", "a.1.tmp", "a.vexil.tmp", "a.vexil", "a.tmp", "a.12x.tmp", ".5.tmp",
                           "notes.tmp.txt"})
    WritePath(d / name, "x");
  // This directory and the link below have matching names, with a number before .tmp, but they are
  // not regular files, so they stay.
  fs::create_directory(d / "dir.7.tmp");
  fs::create_symlink(d / "a.vexil", d / "link.8.tmp");
  // Three names go: a.vexil.4242.tmp and a.1.tmp have a plain number before .tmp, and a.vexil.tmp
  // ends in the suffix passed in. a.12x.tmp stays because of its letter, and .5.tmp because
  // nothing stands before the number.
  eng::RemoveTemporaries(d.string(), ".vexil.tmp");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename().string());
  // Directory iteration has no set order, so the names are sorted to match the expected list.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".5.tmp", "a.12x.tmp", "a.tmp", "a.vexil", "dir.7.tmp", "link.8.tmp",
                                            "notes.tmp.txt"}));
}

}  // namespace
