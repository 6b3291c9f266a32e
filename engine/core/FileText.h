#pragma once
#include <string>

namespace eng {

// The whole of a file, as bytes in a string. False when it cannot be opened or read.
// stdio rather than streams: iostreams pull the whole locale library into the web download.
bool ReadFileText(const std::string& path, std::string& out);

}  // namespace eng
