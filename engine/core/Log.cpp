#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace {
struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
  LogSink sink = nullptr;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

// Kept lines are bounded, so an all-day session does not grow without end: past the cap the
// oldest half goes (runs that read the log are far shorter).
constexpr size_t kMaxKeptLines = 20000;

void Log(std::string_view line) {
  auto& s = State();
  // Room for every kept line from the first, so logging in play never grows the list (a
  // short line lives inside its string).
  if (s.lines.capacity() < kMaxKeptLines) s.lines.reserve(kMaxKeptLines);
  if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
  s.lines.emplace_back(line);
  if (!s.echo) return;
  if (s.sink) s.sink(line, IsErrorLine(line));
  else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool IsErrorLine(std::string_view line) { return line.find("error") != std::string_view::npos; }

void Logf(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  Log(buf);
}

const std::vector<std::string>& LogLines() { return State().lines; }
void ClearLog() { State().lines.clear(); }
void SetLogEcho(bool echo) { State().echo = echo; }
void SetLogSink(LogSink sink) { State().sink = sink; }

}  // namespace eng
