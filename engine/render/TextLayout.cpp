/*
 * Turns UTF-8 text into textured glyph quads and measures it. LayoutText and MeasureText both
 * decode to codepoints, split at '\n' and add up advances through LineWidth in atlas pixels.
 * Scaling by size / lineHeight comes last, so measured and drawn widths agree. No state is kept
 * between calls.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace eng::render {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 0x6, so one
    // follows.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {  // a stray continuation byte or an invalid lead byte
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For 0xC3 0xA9, 0xC3 & 0x1F is 3, and (3 << 6) |
    // 0x29 gives 0xE9.
    uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
    bool ok = true;
    for (int k = 1; k <= extra && ok; ++k) {
      size_t at = i + size_t(k);
      ok = at < s.size() && (static_cast<unsigned char>(s[at]) >> 6) == 0x2;
      if (ok) cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3Fu);
    }
    if (!ok) {
      // Only the lead byte is skipped, so a valid character right after a cut-off sequence still
      // decodes.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

namespace {

// Null when the atlas lacks '?' as well; callers then skip the character without moving the pen.
const Glyph* GlyphOrFallback(const FontAtlasData& font, uint32_t cp) {
  const Glyph* g = FindGlyph(font, cp);
  return g ? g : FindGlyph(font, '?');
}

float LineWidth(const FontAtlasData& font, const std::vector<uint32_t>& cps, size_t from, size_t to) {
  float w = 0;
  for (size_t i = from; i < to; ++i)
    if (const Glyph* g = GlyphOrFallback(font, cps[i])) w += g->advance;
  return w;
}

}  // namespace

std::vector<GlyphQuad> LayoutText(const FontAtlasData& font, std::string_view text, float size,
                                  TextAlign align) {
  std::vector<GlyphQuad> quads;
  if (font.lineHeight <= 0 || size <= 0) return quads;
  std::vector<uint32_t> cps = DecodeUtf8(text);
  int lines = 1 + int(std::count(cps.begin(), cps.end(), uint32_t('\n')));
  float k = size / font.lineHeight;  // atlas pixels -> output units
  // Two lines of height 20 give top = 20, so the second line's top falls on y = 0.
  float top = float(lines) * font.lineHeight * 0.5f;
  float iw = 1.0f / float(font.width), ih = 1.0f / float(font.height);

  size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = start;
    while (end < cps.size() && cps[end] != '\n') ++end;
    float width = LineWidth(font, cps, start, end);
    float pen = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -width * 0.5f : -width;
    float baseline = top - font.ascent - float(line) * font.lineHeight;
    for (size_t i = start; i < end; ++i) {
      const Glyph* g = GlyphOrFallback(font, cps[i]);
      if (!g) continue;
      // An empty box, such as a space may have, makes no quad but still advances the pen.
      if (g->x1 > g->x0) {
        float x0 = pen + g->xoff, y0 = baseline - g->yoff;  // top edge, y up
        float x1 = x0 + float(g->x1 - g->x0), y1 = y0 - float(g->y1 - g->y0);
        // The lower edge goes first, so v0 comes from g->y1, the box's bottom in the atlas.
        quads.push_back({x0 * k, y1 * k, x1 * k, y0 * k, float(g->x0) * iw, float(g->y1) * ih,
                         float(g->x1) * iw, float(g->y0) * ih});
      }
      pen += g->advance;
    }
    start = end + 1;
  }
  return quads;
}

float MeasureText(const FontAtlasData& font, std::string_view text, float size) {
  if (font.lineHeight <= 0) return 0;
  std::vector<uint32_t> cps = DecodeUtf8(text);
  float widest = 0;
  size_t start = 0;
  // With <=, empty text still gets one pass of width 0; end + 1 then passes the size and ends the
  // loop.
  while (start <= cps.size()) {
    size_t end = start;
    while (end < cps.size() && cps[end] != '\n') ++end;
    widest = std::max(widest, LineWidth(font, cps, start, end));
    start = end + 1;
  }
  return widest * size / font.lineHeight;
}

}  // namespace eng::render
