/*
 * Converts an outline width in text units into a threshold in the glyph distance atlas.
 */
#include "engine/render/TextOutline.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

TextOutline OutlineFor(const FontAtlasData& font, float width, float size, Color color) {
  const float glyphEdge = float(font.edgeValue) / 255.0f;
  // NaN fails every comparison, so it lands here too.
  if (!(width > 0) || !(size > 0) || !(color.a > 0) || font.lineHeight <= 0 || font.distanceScale <= 0)
    return {glyphEdge, {color.r, color.g, color.b, 0}};
  // With edgeValue 128 and distanceScale 16, the field reaches 0 after 8 pixels, so reach is 7.
  float reach = float(font.edgeValue) / font.distanceScale - 1.0f;  // atlas pixels
  float atlasPixels = std::min(width * font.lineHeight / size, std::max(reach, 0.0f));
  return {glyphEdge - atlasPixels * font.distanceScale / 255.0f, color};
}

}  // namespace eng::render
