#include "engine/render/TextOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng::render {
namespace {

// The built-in atlas's numbers: a 48-pixel line, the edge at 180, 30 per pixel outwards, so
// the field reaches 6 pixels past each glyph.
FontAtlasData Atlas(int edgeValue = 180, float distanceScale = 30) {
  FontAtlasData f{};
  f.width = f.height = 64;
  f.lineHeight = 48;
  f.edgeValue = edgeValue;
  f.distanceScale = distanceScale;
  return f;
}

float Value(float atlasValue) { return atlasValue / 255.0f; }

TEST(TextOutline, ReachesItsWidthInAtlasPixelsOfTheLine) {
  const FontAtlasData f = Atlas();
  const Color dark{0, 0, 0.2f, 0.6f};
  struct Case {
    float width, size, expectedValue;
  } cases[] = {
      {2, 48, 180 - 2 * 30},   // a line as tall as the atlas's: pixels map one to one
      {2, 24, 180 - 4 * 30},   // half the size: each unit covers twice the atlas pixels
      {0.1f, 1.2f, 180 - 4 * 30},  // world units work the same
      {40, 48, 180 - 5 * 30},  // held to the field's reach less a pixel for smoothing
      {std::numeric_limits<float>::infinity(), 48, 180 - 5 * 30},
  };
  for (const Case& c : cases) {
    TextOutline o = OutlineFor(f, c.width, c.size, dark);
    EXPECT_NEAR(o.edge, Value(c.expectedValue), 1e-5f) << "width " << c.width << " size " << c.size;
    EXPECT_EQ(o.color, dark);
  }
}

TEST(TextOutline, NothingToDrawGivesTheGlyphEdgeAndNoColour) {
  const FontAtlasData f = Atlas();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float width, size, alpha;
  } cases[] = {
      {"no width", 0, 48, 1},
      {"negative width", -3, 48, 1},
      {"NaN width", nan, 48, 1},
      {"no size", 2, 0, 1},
      {"NaN size", 2, nan, 1},
      {"transparent colour", 2, 48, 0},
  };
  for (const Case& c : cases) {
    TextOutline o = OutlineFor(f, c.width, c.size, {0, 0, 0, c.alpha});
    EXPECT_FLOAT_EQ(o.edge, Value(180)) << c.what;
    EXPECT_EQ(o.color.a, 0.0f) << c.what;
  }
}

TEST(TextOutline, AnAtlasWithNoRoomPastTheEdgeGetsNoWiderGlyphs) {
  // Reach under one pixel: the outline cannot go outwards at all, and never below 0.
  TextOutline o = OutlineFor(Atlas(20, 30), 3, 48, {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(o.edge, Value(20));
}

}  // namespace
}  // namespace eng::render
