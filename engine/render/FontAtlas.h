#pragma once
#include <cstdint>

namespace eng::render {

// One glyph of a baked signed-distance-field atlas. Metrics are in atlas pixels at the bake
// size; y grows downwards from the baseline, as stb_truetype gives them.
struct Glyph {
  uint32_t codepoint;
  uint16_t x0, y0, x1, y1;  // texel box in the atlas
  float xoff, yoff;         // top-left corner of the box relative to the pen on the baseline
  float advance;
};

// A single-channel distance atlas: high deep inside, `edgeValue` on the outline, falling by
// `distanceScale` per pixel outside.
struct FontAtlasData {
  int width, height;
  float lineHeight;  // ascent - descent + line gap, in atlas pixels
  float ascent;      // baseline below the top of a line
  float descent;     // negative
  int edgeValue;
  float distanceScale;
  const unsigned char* pixels;
  const Glyph* glyphs;  // sorted by codepoint
  int glyphCount;
};

// The atlas the build bakes from DejaVu Sans Bold (tools/fontbake).
const FontAtlasData& BuiltInFont();

// Null for a codepoint the atlas does not hold.
const Glyph* FindGlyph(const FontAtlasData& font, uint32_t codepoint);

}  // namespace eng::render
