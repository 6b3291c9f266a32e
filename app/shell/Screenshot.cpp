/*
 * Reads the framebuffer back from GL, turns its rows over and writes them as a PNG.
 */
#include "app/shell/Screenshot.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace shell {

bool SaveScreenshot(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) {
    eng::Logf("screenshot: nothing to save (%d x %d)", width, height);
    return false;
  }
  size_t row = size_t(width) * 4;
  std::vector<unsigned char> pixels(row * size_t(height));
  // Packs rows with no padding, so the read fills exactly the width * 4 * height bytes allocated;
  // the setting stays in GL afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's first row is the bottom one.
  std::vector<unsigned char> flipped(pixels.size());
  // With height 3, output rows 0, 1 and 2 take GL rows 2, 1 and 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[size_t(y) * row], &pixels[size_t(height - 1 - y) * row], row);
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row))) {
    eng::Logf("screenshot: cannot write \"%s\"", path.c_str());
    return false;
  }
  return true;
}

}  // namespace shell
