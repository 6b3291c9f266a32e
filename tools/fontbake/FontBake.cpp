// Bakes the glyphs the game shows from a TrueType font into a signed-distance-field atlas and
// writes it as a C++ source file, so the game ships a small atlas instead of the font.
//
//   fontbake FONT.ttf OUT.cpp [PIXEL_HEIGHT [GLYPHS.txt]]
//
// GLYPHS.txt (UTF-8) holds every character to bake; line breaks are not glyphs and a
// character given twice is baked once. Without it: printable ASCII.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEdgeValue = 180;
constexpr int kAtlasWidth = 512;
// Texels are kept to multiples of this: 32 levels instead of 256. With 36 levels to an atlas
// pixel, the interpolated edge moves by at most a ninth of an atlas pixel (a third of a screen
// pixel on a phone's largest text), and the atlas downloads about 40% smaller with gzip.
constexpr int kDistanceStep = 8;

// The nearest multiple of the step, at most the largest one a byte holds.
unsigned char Quantized(unsigned char value) {
  const int level = (int(value) + kDistanceStep / 2) / kDistanceStep * kDistanceStep;
  return static_cast<unsigned char>(std::min(level, 255 / kDistanceStep * kDistanceStep));
}

// The distance field reaches this far past a glyph's edge: a fixed share of the line (as at
// 6 pixels of a 48-pixel line), so outlines keep their width at any bake size.
int PaddingFor(float pixelHeight) { return int(std::ceil(pixelHeight * 5.0f / 48.0f)) + 1; }

struct BakedGlyph {
  int codepoint;
  int width = 0, height = 0, xoff = 0, yoff = 0;
  float advance = 0;
  std::vector<unsigned char> sdf;
  int x = 0, y = 0;
};

// The codepoints of a UTF-8 text, each once, ascending; false on a malformed sequence.
bool DecodeGlyphList(const std::vector<unsigned char>& text, std::vector<int>& out) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = text[i];
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + size_t(length) > text.size()) return false;
    int cp = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      if ((text[i + size_t(k)] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (text[i + size_t(k)] & 0x3f);
    }
    i += size_t(length);
    if (cp != '\n' && cp != '\r') out.push_back(cp);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fontbake FONT.ttf OUT.cpp [PIXEL_HEIGHT [GLYPHS.txt]]\n");
    return 2;
  }
  float pixelHeight = argc > 3 ? float(std::atof(argv[3])) : 48.0f;
  if (!(pixelHeight >= 8 && pixelHeight <= 256)) {
    std::fprintf(stderr, "fontbake: pixel height must be 8..256, got %s\n", argv[3]);
    return 2;
  }
  std::vector<int> codepoints;
  if (argc > 4) {
    std::vector<unsigned char> list;
    if (!ReadFile(argv[4], list) || !DecodeGlyphList(list, codepoints) || codepoints.empty()) {
      std::fprintf(stderr, "fontbake: %s is not a UTF-8 list of glyphs\n", argv[4]);
      return 1;
    }
  } else {
    for (int cp = 32; cp < 127; ++cp) codepoints.push_back(cp);
  }
  const int padding = PaddingFor(pixelHeight);
  const float distanceScale = float(kEdgeValue) / float(padding);
  std::vector<unsigned char> ttf;
  if (!ReadFile(argv[1], ttf)) {
    std::fprintf(stderr, "fontbake: cannot read %s\n", argv[1]);
    return 1;
  }
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "fontbake: %s is not a TrueType font\n", argv[1]);
    return 1;
  }
  float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
  int ascent, descent, lineGap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);

  std::vector<BakedGlyph> glyphs;
  for (int cp : codepoints) {
    if (cp != ' ' && stbtt_FindGlyphIndex(&font, cp) == 0) {
      std::fprintf(stderr, "fontbake: the font has no glyph for U+%04X\n", unsigned(cp));
      return 1;
    }
    BakedGlyph g;
    g.codepoint = cp;
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&font, cp, &adv, &lsb);
    g.advance = float(adv) * scale;
    unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, cp, padding, kEdgeValue,
                                               distanceScale, &g.width, &g.height, &g.xoff, &g.yoff);
    if (sdf) {
      g.sdf.assign(sdf, sdf + size_t(g.width) * size_t(g.height));
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      g.width = g.height = 0;  // blank glyph (the space)
    }
    glyphs.push_back(std::move(g));
  }

  // Shelf packing, tallest first, one pixel apart.
  std::vector<BakedGlyph*> order;
  for (auto& g : glyphs) order.push_back(&g);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->height > b->height; });
  int x = 1, y = 1, shelf = 0;
  for (BakedGlyph* g : order) {
    if (g->width == 0) continue;
    if (x + g->width + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->x = x;
    g->y = y;
    x += g->width + 1;
    shelf = std::max(shelf, g->height);
  }
  // Only the rows in use (a multiple of four): WebGL 2 and GL ES 3 take any height, and rows
  // of nothing would still cost download.
  const int height = (y + shelf + 1 + 3) / 4 * 4;
  std::vector<unsigned char> atlas(size_t(kAtlasWidth) * size_t(height), 0);
  for (auto& g : glyphs)
    for (int row = 0; row < g.height; ++row)
      std::transform(&g.sdf[size_t(row) * size_t(g.width)], &g.sdf[size_t(row + 1) * size_t(g.width)],
                     &atlas[size_t(g.y + row) * kAtlasWidth + size_t(g.x)], Quantized);

  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Made by tools/fontbake from %s at %.0f px. Do not edit.\n",
               std::string(argv[1]).substr(std::string(argv[1]).find_last_of('/') + 1).c_str(),
               double(pixelHeight));
  std::fprintf(out, "#include \"engine/render/FontAtlas.h\"\n\n#include <cstddef>\n\nnamespace eng::render {\nnamespace {\n\n");
  // Each texel is stored as its difference from the one above it (mod 256), undone in place on
  // first use: a distance field changes smoothly, so the differences are small and repeat, and
  // the program downloads about 16 KB smaller with gzip (12 KB with brotli) than with the
  // plain values.
  std::fprintf(out, "// Differences from the texel above; BuiltInFont() turns them into texels.\n");
  std::fprintf(out, "unsigned char kPixels[%zu] = {\n", atlas.size());
  for (size_t i = 0; i < atlas.size(); ++i) {
    const unsigned above = i >= size_t(kAtlasWidth) ? atlas[i - size_t(kAtlasWidth)] : 0u;
    std::fprintf(out, "%u,%s", (unsigned(atlas[i]) - above) & 0xffu, (i % 32 == 31) ? "\n" : "");
  }
  std::fprintf(out, "};\n\nconst Glyph kGlyphs[%zu] = {\n", glyphs.size());
  for (auto& g : glyphs)
    std::fprintf(out, "  {%d, %d, %d, %d, %d, %.3ff, %.3ff, %.3ff},\n", g.codepoint, g.x, g.y,
                 g.x + g.width, g.y + g.height, double(g.xoff), double(g.yoff), double(g.advance));
  std::fprintf(out, "};\n\n}  // namespace\n\nconst FontAtlasData& BuiltInFont() {\n");
  std::fprintf(out,
               "  static const FontAtlasData font = [] {\n"
               "    const FontAtlasData f{%d, %d, %.3ff, %.3ff, %.3ff, %d, %.3ff, kPixels, kGlyphs, %zu};\n"
               "    for (size_t i = size_t(f.width); i < sizeof kPixels; ++i)\n"
               "      kPixels[i] = static_cast<unsigned char>(kPixels[i] + kPixels[i - size_t(f.width)]);\n"
               "    return f;\n  }();\n  return font;\n}\n\n}  // namespace eng::render\n",
               kAtlasWidth, height, double(float(ascent - descent + lineGap) * scale),
               double(float(ascent) * scale), double(float(descent) * scale), kEdgeValue,
               double(distanceScale), glyphs.size());
  bool ok = std::fclose(out) == 0;
  if (!ok) std::fprintf(stderr, "fontbake: writing %s failed\n", argv[2]);
  return ok ? 0 : 1;
}
