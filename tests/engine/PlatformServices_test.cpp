/*
 * Checks which URLs may be opened, how DesktopUrlOpener hands one to an external program, and how
 * Platform swaps its services between recorders and real ones. The opener tests replace the system
 * handler with a small script that writes its arguments to a file, and the test waits for that
 * file because the handler runs in another process. The registry tests change services shared
 * through Platform, so the order of Install calls matters.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

TEST(UrlCheckTest, OnlyPlainUrlsAreOpenable) {
  // A scheme starts with a letter, may go on with digits, plus, minus and dot, and needs something
  // after its colon, so "mailto:" alone fails. Spaces are accepted after the scheme but not inside
  // it; control characters such as newline and DEL are refused.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"market://details?id=SmashRunner", true},
      {"market://details?q=pname:PebbleForge", true},
      {"https://example.com/a b?c=$(x)", true},  // no shell: these are just characters
      {"x-app+v1.2:thing", true},
      {"", false},
      {"-h", false},
      {"--help", false},
      {"details?id=x", false},  // no scheme
      {"/etc/passwd", false},
      {"./run.sh", false},
      {"1http://x", false},
      {"ht tp://x", false},
      {"mailto:", false},
      {"https://x\n--option", false},
      {"https://x\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
  EXPECT_FALSE(IsOpenableUrl(std::string_view("https://x\0y", 11)));
  // 9008 characters in all: every character is allowed, so only the length can cause the refusal.
  EXPECT_FALSE(IsOpenableUrl("https://" + std::string(9000, 'a')));
}

struct DesktopUrlOpenerTest : ::testing::Test {
  fs::path dir;
  fs::path handler;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("url_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Stands in for xdg-open: records how many arguments it got and each one on its own line.
    handler = dir / "fake-open";
    // The script moves to its own directory so the result lands in the test's directory. It writes
    // args.tmp and renames it at the end, so once args exists it is complete.
    std::ofstream(handler) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > args.tmp\nmv args.tmp args\n";
    // Without the execute permission the script could not be started.
    fs::permissions(handler, fs::perms::owner_all);
    ClearLog();
    SetLogEcho(false);
  }
  void TearDown() override {
    fs::remove_all(dir);
  }
  // Polls for up to 5 seconds (500 waits of 10 ms). If the handler never ran, the file cannot be
  // opened and the result is an empty string.
  std::string WaitForArgs() const {
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(DesktopUrlOpenerTest, HandsTheUrlOverAsOneArgumentWithoutAShell) {
  const std::string url = "https://example.com/?q=a b;touch pwned&x=$(touch pwned2)`touch pwned3`'\"|";
  DesktopUrlOpener opener(handler.string());
  EXPECT_TRUE(opener.Open(url));
  // The count of 1 shows that spaces, quotes and semicolons did not split the URL, and the second
  // line that it arrived unchanged.
  EXPECT_EQ(WaitForArgs(), "1\n" + url + "\n");
  for (const char* f : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(dir / f)) << f;
  EXPECT_TRUE(LogLines().empty());

  // The handler was a grandchild adopted by init: this process has no child left to reap.
  errno = 0;
  // With no children at all waitpid returns -1 and sets ECHILD. A running child would give 0, and
  // one finished but not reaped would give its process id.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopUrlOpenerTest, RefusesOptionLikeTextWithoutStartingAnything) {
  DesktopUrlOpener opener(handler.string());
  EXPECT_FALSE(opener.Open("--version"));
  EXPECT_FALSE(opener.Open("-"));
  ASSERT_EQ(LogLines().size(), 2u);
  EXPECT_EQ(LogLines()[0], "open URL: refused \"--version\" (not a plain URL)");
  // Gives a handler started by mistake time to write its file; checking at once could pass too
  // early.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(DesktopUrlOpenerTest, AMissingHandlerIsReportedNotFatal) {
  DesktopUrlOpener opener((dir / "no-such-program").string());
  // The URL itself is valid, so the failure comes from starting the program. The system's reason
  // must get back to the caller for Open to return false and log it.
  EXPECT_FALSE(opener.Open("https://example.com"));
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("cannot start"), std::string::npos) << LogLines()[0];
  EXPECT_NE(LogLines()[0].find(std::strerror(ENOENT)), std::string::npos) << LogLines()[0];
}

TEST(PlatformRegistryTest, ServicesAreRecordersUntilTheAppInstallsOthers) {
  // rec is taken before the calls yet shows what they recorded, so it gives access to the
  // installed recorders and not to a snapshot.
  PlatformRecorders rec = Platform::InstallRecorders();
  Platform::analytics().CustomEvent("LevelLoad", {{"Level", 1}, {"1 Level_Orj:", 1}});
  Platform::publisherAnalytics().LevelFailed(4);
  Platform::haptics().MediumImpact();
  Platform::haptics().Success();
  Platform::urlOpener().Open("market://details?id=x");
  ASSERT_EQ(rec.analytics.events.size(), 1u);
  EXPECT_EQ(rec.analytics.events[0].name, "LevelLoad");
  EXPECT_EQ(rec.analytics.events[0].params,
            (AnalyticsParams{{"Level", 1}, {"1 Level_Orj:", 1}}));
  EXPECT_EQ(rec.publisherAnalytics.reports, std::vector<std::string>{"LevelFailed 4"});
  EXPECT_EQ(rec.haptics.pulses, (std::vector<HapticKind>{HapticKind::MediumImpact, HapticKind::Success}));
  EXPECT_EQ(rec.urlOpener.urls, std::vector<std::string>{"market://details?id=x"});

  auto haptics = std::make_unique<DesktopHaptics>();
  // Ownership passes to Platform in the next line, so the plain pointer is kept to read the
  // counter while the service is installed.
  DesktopHaptics* desktop = haptics.get();
  Platform::Install(std::move(haptics));
  Platform::haptics().Failure();
  Platform::haptics().Failure();
  EXPECT_EQ(desktop->failure, 2);

  Platform::Install(std::unique_ptr<Haptics>());
  EXPECT_NE(dynamic_cast<RecordingHaptics*>(&Platform::haptics()), nullptr) << "null restores the recorder";
  // Leaves a new set of recorders in place for whichever test runs next.
  Platform::InstallRecorders();
}

TEST(PlatformRegistryTest, NamesComeFromTheBuild) {
  EXPECT_STREQ(Platform::productName(), GAME_PRODUCT_NAME);
  EXPECT_STREQ(Platform::companyName(), GAME_COMPANY_NAME);
  EXPECT_GT(std::strlen(Platform::productName()), 0u);
}

}  // namespace

TEST(PlatformRegistryTest, RecordersKeepTheLatestButNotWithoutEnd) {
  RecordingAnalytics analytics;
  RecordingHaptics haptics;
  RecordingPublisherAnalytics publisher;
  RecordingUrlOpener urls;
  // Goes past the limit about three times, so trimming has to happen repeatedly.
  const int n = int(kMostRecordsKept) * 3 + 7;
  for (int i = 0; i < n; ++i) {
    analytics.CustomEvent("e" + std::to_string(i), {});
    haptics.Success();
    publisher.LevelStarted(i);
    urls.Open("https://example.org/" + std::to_string(i));
  }
  // The bounds let a recorder drop up to half of its records at once instead of one per call.
  for (size_t kept : {analytics.events.size(), haptics.pulses.size(), publisher.reports.size(), urls.urls.size()}) {
    EXPECT_LE(kept, kMostRecordsKept);
    EXPECT_GE(kept, kMostRecordsKept / 2);
  }
  EXPECT_EQ(analytics.events.back().name, "e" + std::to_string(n - 1));
  EXPECT_EQ(publisher.reports.back(), "LevelStarted " + std::to_string(n - 1));
  EXPECT_EQ(urls.urls.back(), "https://example.org/" + std::to_string(n - 1));
  // In order, with nothing missing from what is kept.
  const size_t first = size_t(n) - analytics.events.size();
  // With a limit of 10, n is 37; if 8 events are kept, the front must be e29 and the back e36.
  EXPECT_EQ(analytics.events.front().name, "e" + std::to_string(first));
}
