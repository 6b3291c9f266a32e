/*
 * Finds a codepoint's glyph by binary search, so the table must be sorted by codepoint; a miss
 * gives null, not a neighbour.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>

namespace eng::render {

const Glyph* FindGlyph(const FontAtlasData& font, uint32_t codepoint) {
  const Glyph* end = font.glyphs + font.glyphCount;
  const Glyph* g = std::lower_bound(font.glyphs, end, codepoint,
                                    [](const Glyph& a, uint32_t cp) { return a.codepoint < cp; });
  return g != end && g->codepoint == codepoint ? g : nullptr;
}

}  // namespace eng::render
