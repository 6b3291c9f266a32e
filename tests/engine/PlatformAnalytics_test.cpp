/*
 * Writes analytics through FileAnalytics, FilePublisherAnalytics and JsonLinesFile into a scratch
 * directory, then reads the files back to check line format, order, rotation and failure handling.
 * Events are flushed, or their file object is destroyed, before a test reads the file, because
 * appended lines may still be waiting for the writer. The log is part of what is tested: a dropped
 * event or an unusable file must leave exactly one line there, so the fixture clears it before
 * each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/FileAnalytics.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A line of the file as JSON; a line that is not JSON fails the test.
Json Parsed(const std::string& line) {
  Json j;
  JsonError e;
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that yields
  // a value. After a failure the caller still gets j and carries on.
  EXPECT_TRUE(ReadJson(line, j, &e)) << line << ": " << e.Text();
  return j;
}

// The directory name joins the process id and the test name, so tests running at the same time in
// separate processes do not share files.
struct AnalyticsFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("analytics_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ClearLog();
    SetLogEcho(false);
  }
  void TearDown() override {
    fs::remove_all(dir);
  }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> out;
    // A file that does not exist fails to open and gives an empty list, the same result as an
    // empty file.
    std::ifstream in(dir / name);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(AnalyticsFileTest, EventsAreJsonLinesWithParametersInOrder) {
  FileAnalytics a(dir.string());
  a.CustomEvent("LevelCompleted", {{"Level", 12}, {"12 Level_Orj:", 3}});
  // The two ends of the 32-bit range must come out with sign and digits intact.
  a.CustomEvent("LevelLoad", {{"Level", INT32_MIN}, {"x", INT32_MAX}});
  a.CustomEvent("NoParams", {});
  a.Flush();
  std::vector<std::string> lines = Lines("analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"event":"LevelCompleted","params":{"Level":12,"12 Level_Orj:":3}})");
  EXPECT_EQ(lines[1], R"({"event":"LevelLoad","params":{"Level":-2147483648,"x":2147483647}})");
  EXPECT_EQ(lines[2], R"({"event":"NoParams","params":{}})");
}

TEST_F(AnalyticsFileTest, ParametersPastTheInlineOnesKeepTheirOrder) {
  // The first few parameters are kept inside the event, the rest beside it: one order.
  AnalyticsParams params;
  // The expected text below lists seven parameters, p0 to p6, so it holds while kInline is 4 (4 +
  // 3 = 7). Changing kInline means changing that text too.
  for (int i = 0; i < int(AnalyticsParams::kInline) + 3; ++i) params.push_back({"p" + std::to_string(i), i * 10});
  FileAnalytics a(dir.string());
  a.CustomEvent("Many", params);
  a.Flush();
  EXPECT_EQ(Lines("analytics.jsonl"),
            std::vector<std::string>{R"({"event":"Many","params":{"p0":0,"p1":10,"p2":20,"p3":30,"p4":40,"p5":50,"p6":60}})"});
  AnalyticsParams copy = params;
  EXPECT_TRUE(copy == params);
  // Growing the copy must leave the original alone; if they shared storage the two would still
  // compare equal.
  copy.push_back({"p7", 70});
  EXPECT_FALSE(copy == params);
}

TEST_F(AnalyticsFileTest, AwkwardTextStaysOneReadableLine) {
  FileAnalytics a(dir.string());
  // The newline in the name has to be escaped, or this event would spread over two lines and the
  // count of 2 below would fail.
  a.CustomEvent("quote\" back\\ line\nend", {{"tab\there", 1}});
  // The bytes FF and C0 never occur in valid UTF-8, so each is replaced by U+FFFD (EF BF BD),
  // while the valid pair C3 A9 passes through unchanged.
  a.CustomEvent("bad \xFF\xC0 bytes, good \xC3\xA9", {});
  a.Flush();
  std::vector<std::string> lines = Lines("analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  const Json first = Parsed(lines[0]);
  EXPECT_EQ(first["event"].AsString(), "quote\" back\\ line\nend");
  EXPECT_EQ(first["params"]["tab\there"].AsInt(), 1);
  const Json second = Parsed(lines[1]);
  EXPECT_EQ(second["event"].AsString(), "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes, good \xC3\xA9");
}

TEST_F(AnalyticsFileTest, AnEventWithoutANameIsDroppedWithOneLine) {
  FileAnalytics a(dir.string());
  a.CustomEvent("", {{"Level", 1}});
  a.Flush();
  EXPECT_TRUE(Lines("analytics.jsonl").empty());
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "analytics: an event without a name was dropped");
}

TEST_F(AnalyticsFileTest, TheFileRotatesBeforeItPassesOneMegabyte) {
  FileAnalytics a(dir.string());
  const fs::path file = dir / "analytics.jsonl", older = dir / "analytics.1.jsonl";
  int written = 0;
  uint64_t largest = 0;
  while (!fs::exists(older)) {
    // Level takes the value before the increment, so after the loop the last event written carries
    // written - 1.
    a.CustomEvent("LevelLoad", {{"Level", written++}, {"padding padding padding padding", 7}});
    // Flushing after each event makes the size on disk current, so the loop stops at the very
    // event that caused the rotation.
    a.Flush();
    largest = std::max<uint64_t>(largest, fs::file_size(file));
    ASSERT_LT(written, 100000) << "never rotated";
  }
  EXPECT_LE(largest, 1024u * 1024u);
  // A line here is about 80 bytes, so a file that rotates only when the next line does not fit
  // ends well within 200 bytes of the limit.
  EXPECT_GT(largest, 1024u * 1024u - 200) << "rotated only when full";
  EXPECT_LE(fs::file_size(older), 1024u * 1024u);
  std::vector<std::string> now = Lines("analytics.jsonl");
  ASSERT_EQ(now.size(), 1u) << "the new file starts with the event that did not fit";
  EXPECT_EQ(Parsed(now[0])["params"]["Level"].AsInt(), written - 1);
  // The old file ends at written - 2 and the new one starts at written - 1: nothing is lost or
  // repeated at the boundary.
  EXPECT_EQ(Parsed(Lines("analytics.1.jsonl").back())["params"]["Level"].AsInt(), written - 2);
}

TEST_F(AnalyticsFileTest, ASecondRotationReplacesTheOlderFile) {
  // A small limit shows the whole cycle; nothing but the two newest files is kept.
  JsonLinesFile f((dir / "log.jsonl").string(), 100);
  const std::string line(40, 'a');
  // Lines pair up as 0-1, 2-3, 4-5 and 6. The files rotate before 2, 4 and 6, and each rotation
  // overwrites the older file, so 4-5 remain there and 6 stands alone in the current one.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(f.Append(R"({"n":)" + std::to_string(i) + "}" + line));
  f.Flush();
  // 45-46 bytes per line: two fit in 100.
  EXPECT_EQ(Lines("log.jsonl").size(), 1u);
  std::vector<std::string> older = Lines("log.1.jsonl");
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(older[0].substr(0, 7), R"({"n":4})");
  EXPECT_EQ(Lines("log.jsonl")[0].substr(0, 7), R"({"n":6})");
  EXPECT_EQ(f.rotatedPath(), (dir / "log.1.jsonl").string());
}

TEST_F(AnalyticsFileTest, EveryLineOfABurstIsWrittenInOrderBeforeTheFileCloses) {
  // A few lines that the writer may not have taken yet when the file closes, and a burst of
  // several times the writer's buffer, which makes appending wait for room.
  for (const int count : {5, 200, 4000}) {
    const std::string name = "burst" + std::to_string(count) + ".jsonl";
    {
      // The limit is far above the largest burst (4000 lines of about 80 bytes, some 320 KB), so
      // no rotation can move lines out of the file being read.
      JsonLinesFile f((dir / name).string(), 64 * 1024 * 1024);
      for (int i = 0; i < count; ++i)
        f.Append(R"({"n":)" + std::to_string(i) + R"(,"pad":")" + std::string(60, 'x') + R"("})");
    }  // closed without a Flush
    std::vector<std::string> lines = Lines(name);
    ASSERT_EQ(lines.size(), size_t(count)) << name;
    for (int i = 0; i < count; ++i) ASSERT_EQ(Parsed(lines[size_t(i)])["n"].AsInt(), i) << name;
  }
}

TEST_F(AnalyticsFileTest, AnUnwritableFileLogsOnceAndTheGameGoesOn) {
  // Neither directory exists yet, so the file cannot be opened.
  FileAnalytics a((dir / "missing" / "deeper").string());
  a.CustomEvent("LevelLoad", {});
  a.CustomEvent("LevelLoad", {});
  a.Flush();
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("analytics: cannot write"), std::string::npos) << LogLines()[0];
  fs::create_directories(dir / "missing" / "deeper");
  // The same object starts writing once the directory exists, without being made again.
  a.CustomEvent("LevelLoad", {});
  a.CustomEvent("LevelLoad", {});
  a.Flush();
  EXPECT_EQ(LogLines().size(), 1u);
  // The size is exactly two lines, so the events sent while the file was unwritable were dropped
  // rather than kept for later.
  EXPECT_EQ(fs::file_size(dir / "missing" / "deeper" / "analytics.jsonl"), 2 * std::string(R"({"event":"LevelLoad","params":{}})" "\n").size());
}

// What stands at the file's name and is not a plain file of ours is never written through:
// a link (to a file elsewhere) or a FIFO. One line, the game goes on, the target unchanged.
TEST_F(AnalyticsFileTest, ALinkOrAFifoAtTheNameIsNotWrittenThrough) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"a link to a file elsewhere", [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere, at); }},
      {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // c is a reference into the array, so subtracting the array's start gives the case's index,
    // and each case gets its own directory and target.
    const fs::path sub = dir / std::to_string(&c - cases);
    fs::create_directories(sub);
    const fs::path elsewhere = dir / ("elsewhere" + std::to_string(&c - cases));
    std::ofstream(elsewhere) << "not analytics\n";
    // The link or FIFO must be in place before FileAnalytics is made. Opening a FIFO for writing
    // normally blocks until a reader appears, and there is none here, so a plain open could hang
    // the test.
    c.make(sub / FileAnalytics::kFileName, elsewhere);
    ClearLog();
    {
      FileAnalytics a(sub.string());
      a.CustomEvent("LevelLoad", {});
      a.Flush();
    }
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("analytics: cannot write"), std::string::npos) << LogLines()[0];
    EXPECT_EQ(Lines(elsewhere.filename().string()), std::vector<std::string>{"not analytics"});
  }
}

TEST_F(AnalyticsFileTest, PublisherReportsAreJsonLinesInTheirOwnFile) {
  FilePublisherAnalytics p(dir.string());
  p.LevelStarted(1);
  p.LevelCompleted(1);
  p.LevelFailed(-2);
  p.Flush();
  EXPECT_EQ(Lines("publisher_analytics.jsonl"),
            (std::vector<std::string>{R"({"event":"LevelStarted","level":1})",
                                      R"({"event":"LevelCompleted","level":1})",
                                      R"({"event":"LevelFailed","level":-2})"}));
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

}  // namespace
