/*
 * Writes lines through the different forms of Log and Logf and checks that the stored lines, their
 * levels and what the sink receives all agree, entry by entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace {
// Sink is a plain function with no state of its own, so it shares this list with the test.
std::vector<std::pair<std::string, eng::LogLevel>>& Sunk() {
  static std::vector<std::pair<std::string, eng::LogLevel>> lines;
  return lines;
}
// The view is copied into a string because its text need not outlive the call.
void Sink(std::string_view line, eng::LogLevel level) { Sunk().emplace_back(std::string(line), level); }
}  // namespace

// A line is an error because its writer says so, whatever words it holds.
TEST(Log, TheLevelIsWhatTheWriterSaysNotAWordInTheLine) {
  Sunk().clear();
  eng::SetLogSink(Sink);
  eng::Logf(eng::LogLevel::Error, "render: %s shader did not compile: %s", "fragment", "0:1: bad");
  eng::Log("Tween: the error of a float step stays below a millionth");
  eng::Log(eng::LogLevel::Error, "content error: scene.json: (root): not valid JSON");
  eng::Logf("%g", 2.5);
  // The calls that name no level count as Info, even the one whose text contains "error".
  const std::vector<eng::LogLevel> want = {eng::LogLevel::Error, eng::LogLevel::Info, eng::LogLevel::Error,
                                           eng::LogLevel::Info};
  ASSERT_EQ(eng::LogLines().size(), want.size());
  EXPECT_EQ(eng::LogLevels(), want);
  ASSERT_EQ(Sunk().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(Sunk()[i].first, eng::LogLines()[i]);
    EXPECT_EQ(Sunk()[i].second, want[i]) << Sunk()[i].first;
  }
  eng::ClearLog();
  EXPECT_TRUE(eng::LogLevels().empty());
}
