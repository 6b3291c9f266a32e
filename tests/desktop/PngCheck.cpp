// Checks a screenshot for the window smoke test: it loads, has the expected size, and shows
// a picture rather than one flat colour.
//
//   png_check FILE WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_check FILE WIDTH HEIGHT\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    std::fprintf(stderr, "png_check: cannot read %s\n", argv[1]);
    return 1;
  }
  int ok = 0;
  std::set<unsigned> colours;
  for (long i = 0; i < long(w) * h; ++i)
    colours.insert(unsigned(px[3 * i]) << 16 | unsigned(px[3 * i + 1]) << 8 | px[3 * i + 2]);
  if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
    std::fprintf(stderr, "png_check: %s is %dx%d, expected %sx%s\n", argv[1], w, h, argv[2], argv[3]);
    ok = 1;
  } else if (colours.size() < 64) {
    std::fprintf(stderr, "png_check: %s has only %zu colours: nothing was drawn\n", argv[1], colours.size());
    ok = 1;
  } else {
    std::printf("png_check: %s %dx%d, %zu colours\n", argv[1], w, h, colours.size());
  }
  stbi_image_free(px);
  return ok;
}
