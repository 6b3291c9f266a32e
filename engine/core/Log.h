#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// How bad a line is: said by the code that writes it, never guessed from its words.
enum class LogLevel : uint8_t { Info, Error };

// The engine log: plain lines. Every line is kept with its level (tests and the headless
// runner read them) and, unless muted, echoed to stderr.
void Log(std::string_view line);  // LogLevel::Info
void Log(LogLevel level, std::string_view line);
void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Logf(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
const std::vector<std::string>& LogLines();
// The level of each kept line, in the same order as LogLines.
const std::vector<LogLevel>& LogLevels();
void ClearLog();
void SetLogEcho(bool echo);
// Where echoed lines go instead of stderr (the browser sends plain lines to console.log and
// errors to console.error); nullptr restores stderr.
using LogSink = void (*)(std::string_view line, LogLevel level);
void SetLogSink(LogSink sink);

}  // namespace eng
