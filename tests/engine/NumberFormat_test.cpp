/*
 * Checks which decimal separators are accepted, how a refused one is reported, and that the
 * system's separator can be read without touching the program's locale. The current separator and
 * the environment outlive a test, so the tests that change them put them back.
 */
#include "engine/platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "support/UniqueTempDir.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using eng::UsableDecimalSeparator;

TEST(NumberFormat, OnlyAMarkTheFontCanShowIsUsedAsTheSeparator) {
  EXPECT_EQ(UsableDecimalSeparator(","), ',');
  EXPECT_EQ(UsableDecimalSeparator("."), '.');
  EXPECT_EQ(UsableDecimalSeparator("\xd9\xab"), std::nullopt) << "the Arabic separator is not in the font";
  EXPECT_EQ(UsableDecimalSeparator(""), std::nullopt);
  EXPECT_EQ(UsableDecimalSeparator(",,"), std::nullopt);
  EXPECT_EQ(UsableDecimalSeparator("5"), std::nullopt) << "would read as a digit";
  EXPECT_EQ(UsableDecimalSeparator("-"), std::nullopt) << "would read as a sign";
  EXPECT_EQ(UsableDecimalSeparator("e"), std::nullopt);
  EXPECT_EQ(UsableDecimalSeparator(" "), std::nullopt);
}

TEST(NumberFormat, AnUnusableSeparatorKeepsTheCurrentOneWithOneLine) {
  eng::SetLogEcho(false);
  eng::ClearLog();
  ASSERT_EQ(eng::DecimalSeparator(), '.') << "the default";
  EXPECT_TRUE(eng::UseDecimalSeparator(",", "the test"));
  EXPECT_EQ(eng::DecimalSeparator(), ',');
  EXPECT_FALSE(eng::UseDecimalSeparator("\xd9\xab", "the test"));
  EXPECT_EQ(eng::DecimalSeparator(), ',');
  // The accepted "," logged nothing; the one line comes from the refusal.
  ASSERT_EQ(eng::LogLines().size(), 1u);
  EXPECT_EQ(eng::LogLines()[0],
            "number format: the test gives the decimal separator \"\xd9\xab\", which the game cannot show; keeping \",\"");
  // Restores the default, which the first check of this test relies on.
  EXPECT_TRUE(eng::UseDecimalSeparator(".", "the test"));
  eng::SetLogEcho(true);
}

TEST(NumberFormat, TheMachinesLocaleIsReadWithoutChangingTheProgramsOwn) {
  // A German locale compiled for this test alone, where the machine has the locale sources.
  testsupport::UniqueTempDir dir("locale");
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE sources are missing";
  const char* oldPath = std::getenv("LOCPATH");
  const char* oldAll = std::getenv("LC_ALL");
  // setenv may invalidate the text getenv returned, so the values are copied first. Afterwards the
  // old pointers only tell whether the variable was set at all.
  const std::string keepPath = oldPath ? oldPath : "", keepAll = oldAll ? oldAll : "";
  std::string german;
  {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking is off only until this block ends, so later allocations are still checked.
    __lsan::ScopedDisabler glibcKeepsTheLocalePathItParsed;
#endif
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // LC_ALL overrides the other locale variables, so the machine's own settings do not matter
    // here.
    german = eng::SystemDecimalSeparator();
    oldPath ? ::setenv("LOCPATH", keepPath.c_str(), 1) : ::unsetenv("LOCPATH");
  }
  ::setenv("LC_ALL", "C", 1);
  const std::string plain = eng::SystemDecimalSeparator();
  oldAll ? ::setenv("LC_ALL", keepAll.c_str(), 1) : ::unsetenv("LC_ALL");

  EXPECT_EQ(german, ",");
  EXPECT_EQ(plain, ".");
  char buf[16];
  // snprintf follows the program's current locale: had the German one been left in force, this
  // would print "1,5".
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5") << "the program's own C locale is untouched";
}
