#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/Runtime.h"

namespace eng {
namespace {
struct LogState : RuntimePart {
  std::vector<std::string> lines;
  std::vector<LogLevel> levels;
  bool echo = true;
  LogSink sink = nullptr;
};
LogState& State() { return Runtime::Current().Get<LogState>(); }
}  // namespace

// Kept lines are bounded, so an all-day session does not grow without end: past the cap the
// oldest half goes (runs that read the log are far shorter).
constexpr size_t kMaxKeptLines = 20000;

void Log(LogLevel level, std::string_view line) {
  auto& s = State();
  // Room for every kept line from the first, so logging in play never grows the list (a
  // short line lives inside its string).
  if (s.lines.capacity() < kMaxKeptLines) {
    s.lines.reserve(kMaxKeptLines);
    s.levels.reserve(kMaxKeptLines);
  }
  if (s.lines.size() >= kMaxKeptLines) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
    s.levels.erase(s.levels.begin(), s.levels.begin() + kMaxKeptLines / 2);
  }
  s.lines.emplace_back(line);
  s.levels.push_back(level);
  if (!s.echo) return;
  if (s.sink) s.sink(line, level);
  else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log(std::string_view line) { Log(LogLevel::Info, line); }

namespace {
void LogV(LogLevel level, const char* fmt, va_list ap) {
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  Log(level, buf);
}
}  // namespace

void Logf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  LogV(LogLevel::Info, fmt, ap);
  va_end(ap);
}

void Logf(LogLevel level, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  LogV(level, fmt, ap);
  va_end(ap);
}

const std::vector<std::string>& LogLines() { return State().lines; }
const std::vector<LogLevel>& LogLevels() { return State().levels; }
void ClearLog() {
  State().lines.clear();
  State().levels.clear();
}
void SetLogEcho(bool echo) { State().echo = echo; }
void SetLogSink(LogSink sink) { State().sink = sink; }

}  // namespace eng
