/*
 * Checks the built-in font atlas, the layout that turns a string into glyph quads, and the UTF-8
 * decoder. Layout is judged mainly by the box around its quads, compared with MeasureText's width
 * or with the same text at another size. The anchor is the origin and y grows upwards, so the
 * first line of a text has the larger y.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace eng::render {
namespace {

// Starts inside out, so the first quad sets all four sides. With no quads it stays that way, x0
// far above x1.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds Measure(const std::vector<GlyphQuad>& quads) {
  Bounds b;
  for (const GlyphQuad& q : quads) {
    b.x0 = std::min(b.x0, q.x0);
    b.y0 = std::min(b.y0, q.y0);
    b.x1 = std::max(b.x1, q.x1);
    b.y1 = std::max(b.y1, q.y1);
  }
  return b;
}

TEST(BuiltInFont, HoldsEveryPrintableAsciiCharacterAndTheArrowInsideTheAtlas) {
  const FontAtlasData& f = BuiltInFont();
  ASSERT_GT(f.width, 0);
  ASSERT_GT(f.height, 0);
  std::vector<uint32_t> shown;
  for (uint32_t cp = 32; cp < 127; ++cp) shown.push_back(cp);
  shown.push_back(0x2192);  // the shop's "now -> next" arrow
  for (uint32_t cp : shown) {
    const Glyph* g = FindGlyph(f, cp);
    ASSERT_NE(g, nullptr) << "codepoint " << cp;
    EXPECT_GT(g->advance, 0.0f);
    EXPECT_LE(g->x1, f.width);
    EXPECT_LE(g->y1, f.height);
    // A space needs an advance but no ink, so it alone may have an empty box.
    if (cp != ' ') {
      EXPECT_GT(g->x1, g->x0) << "codepoint " << cp;
    }
  }
  // The euro sign is left out of the font; the question mark test below relies on that.
  EXPECT_EQ(FindGlyph(f, 0x20AC), nullptr);
  // The outline is where the shaders expect it: deep inside a solid letter is past the edge.
  const Glyph* i = FindGlyph(f, 'I');
  // The loop has already asserted that 'I' is found. Its centre lies inside the stem, above
  // edgeValue, while the box's first corner lies in the padding, below it. Pixels are stored row
  // by row, hence y * width + x.
  int cx = (i->x0 + i->x1) / 2, cy = (i->y0 + i->y1) / 2;
  EXPECT_GT(f.pixels[size_t(cy) * size_t(f.width) + size_t(cx)], f.edgeValue);
  EXPECT_LT(f.pixels[size_t(i->y0) * size_t(f.width) + size_t(i->x0)], f.edgeValue);
}

TEST(TextLayout, AlignmentPlacesTheLineAboutTheAnchor) {
  const FontAtlasData& f = BuiltInFont();
  float width = MeasureText(f, "WIDTH", 2.0f);
  ASSERT_GT(width, 2.0f);
  struct Case {
    TextAlign align;
    float expectedLeft;
  } cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, -width / 2}, {TextAlign::Right, -width}};
  for (const Case& c : cases) {
    Bounds b = Measure(LayoutText(f, "WIDTH", 2.0f, c.align));
    // Glyph boxes carry the distance field's padding, so the ink box is within a padding.
    float pad = 8.0f * 2.0f / f.lineHeight;
    // With a 48-pixel line, 8 atlas pixels at size 2 come to 16 / 48, about 0.33 units of slack.
    EXPECT_NEAR(b.x0, c.expectedLeft, pad) << int(c.align);
    EXPECT_NEAR(b.x1, c.expectedLeft + width, pad) << int(c.align);
  }
}

TEST(TextLayout, ScalesWithSizeAndCentresLinesVertically) {
  const FontAtlasData& f = BuiltInFont();
  Bounds one = Measure(LayoutText(f, "+10", 1.0f, TextAlign::Center));
  Bounds two = Measure(LayoutText(f, "+10", 2.0f, TextAlign::Center));
  EXPECT_NEAR(two.x1 - two.x0, 2 * (one.x1 - one.x0), 1e-3f);
  EXPECT_NEAR(two.y1 - two.y0, 2 * (one.y1 - one.y0), 1e-3f);

  // Two lines: one above the other, the block about y = 0.
  auto quads = LayoutText(f, "A\nA", 1.0f, TextAlign::Left);
  ASSERT_EQ(quads.size(), 2u);
  // Both lines hold the same letter, so the difference is the line spacing alone: 1 at size 1.
  EXPECT_NEAR(quads[0].y0 - quads[1].y0, 1.0f, 1e-4f);
  EXPECT_NEAR(quads[0].x0, quads[1].x0, 1e-6f);
  float mid = (quads[0].y1 + quads[1].y0) / 2;
  EXPECT_NEAR(mid, 0.0f, 0.25f);
}

TEST(TextLayout, SpacesAdvanceAndUnknownCharactersShowAsQuestionMarks) {
  const FontAtlasData& f = BuiltInFont();
  EXPECT_TRUE(LayoutText(f, "", 1.0f, TextAlign::Center).empty());
  EXPECT_TRUE(LayoutText(f, "   ", 1.0f, TextAlign::Center).empty());
  EXPECT_TRUE(LayoutText(f, "A", 0.0f, TextAlign::Center).empty());
  // A space makes no quad, so it shows only in the measured width.
  EXPECT_GT(MeasureText(f, "A A", 1.0f), MeasureText(f, "AA", 1.0f));

  auto euro = LayoutText(f, "\xE2\x82\xAC", 1.0f, TextAlign::Left);
  auto question = LayoutText(f, "?", 1.0f, TextAlign::Left);
  ASSERT_EQ(euro.size(), 1u);
  ASSERT_EQ(question.size(), 1u);
  // Equal atlas corners mean both strings drew the same glyph.
  EXPECT_EQ(euro[0].u0, question[0].u0);
  EXPECT_EQ(euro[0].v0, question[0].v0);
}

// A malformed byte is dropped without taking the valid character after it along. The literals are
// split, as in "\xC3" "A", because a hex escape runs on through every hex digit and would swallow
// the A.
TEST(DecodeUtf8, DecodesWellFormedAndSkipsMalformedBytes) {
  struct Case {
    const char* text;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"A1", {'A', '1'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\x80" "A", {'A'}},          // stray continuation byte
      {"\xE2\x82", {}},             // cut short at the end
      {"\xC3" "A", {'A'}},          // lead byte without its continuation
      {"\xFF" "B", {'B'}},          // never valid
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace eng::render
