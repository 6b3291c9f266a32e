#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Far past any content or script file the game has (the largest is tens of kilobytes).
constexpr size_t kMaxTextFileBytes = 64u << 20;

// The whole of a file, as bytes in a string. False when it cannot be opened or read, when it
// is not a regular file (a FIFO or a device is refused without waiting on it) or when it is
// larger than kMaxTextFileBytes; `reason`, when given, then says why.
bool ReadFileText(const std::string& path, std::string& out, std::string* reason = nullptr);

}  // namespace eng
