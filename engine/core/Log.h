#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The engine log: plain lines. Every line is kept (tests and the headless runner read them)
// and, unless muted, echoed to stderr.
void Log(std::string_view line);
void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
const std::vector<std::string>& LogLines();
void ClearLog();
void SetLogEcho(bool echo);
// Where echoed lines go instead of stderr (the browser sends plain lines to console.log and
// errors to console.error); nullptr restores stderr.
using LogSink = void (*)(std::string_view line, bool isError);
void SetLogSink(LogSink sink);
// Whether a line reports a problem: every error line the engine and game write says "error".
bool IsErrorLine(std::string_view line);

}  // namespace eng
