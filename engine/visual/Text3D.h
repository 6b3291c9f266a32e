#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/visual/TextAlign.h"

namespace eng {

// Text drawn in the world, in this object's local XY plane, read from its -Z side (the side a
// camera looking along +Z sees). `size` is the line height in local units; the text is
// centred vertically on the object's origin.
//
// Like UI text it has a soft dark outline by default, `outlineWidth` local units wide (the
// units of `size`), so white labels read on pale gates and drums; 0 turns it off. It can
// reach about a tenth of the line height at most.
//
// With `maxWidth` above 0, a line wider than that (outline included) is drawn smaller until it
// fits, so a long value stays on its sign instead of running into the next one.
class Text3D : public Component {
  ENG_REFLECT(Text3D);

 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float size = 1.0f;
  TextAlign alignment = TextAlign::Center;
  Color outlineColor{0.05f, 0.07f, 0.16f, 0.65f};
  float outlineWidth = 0.05f;
  float maxWidth = 0;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  void SetColor(Color c) { color = c; }
};

}  // namespace eng
