#pragma once
#include <string>

namespace shell {

// Saves the bound framebuffer's `width` x `height` pixels as a PNG (top row first, as
// viewers expect). Logs one line and returns false when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace shell
