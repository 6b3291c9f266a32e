#pragma once
#include "engine/math/Vec.h"
#include "engine/render/FontAtlas.h"

namespace eng::render {

// Where a text outline ends in the distance atlas, and how it is drawn.
struct TextOutline {
  float edge;   // atlas value (0..1) at the outline's outer rim
  Color color;  // transparent: no outline
};

// The outline of text with line height `size` whose outline is `width` wide (both in the same
// units). The distance field only reaches a few atlas pixels past each glyph, so a wider
// outline is held to that reach, less a pixel for the smoothing of its rim. No width, a
// zero size or a transparent colour gives no outline (the glyph's own edge, transparent).
TextOutline OutlineFor(const FontAtlasData& font, float width, float size, Color color);

}  // namespace eng::render
