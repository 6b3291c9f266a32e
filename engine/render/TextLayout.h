#pragma once
#include <string_view>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/visual/TextAlign.h"

namespace eng::render {

// One glyph's quad, y up, and its texel box normalised to 0..1 (v down the atlas).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// Lays `text` (UTF-8, '\n' breaks lines) out with line height `size`. The block is centred
// vertically on y = 0; each line starts at x = 0 (Left), is centred on it (Center) or ends
// at it (Right). Characters the atlas lacks show as '?'; malformed UTF-8 bytes are skipped.
std::vector<GlyphQuad> LayoutText(const FontAtlasData& font, std::string_view text, float size,
                                  TextAlign align);

// Width of the widest line at line height `size`.
float MeasureText(const FontAtlasData& font, std::string_view text, float size);

// Decodes UTF-8 into codepoints; a malformed sequence yields nothing for its bytes.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace eng::render
