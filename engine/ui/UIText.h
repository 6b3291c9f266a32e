#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/visual/TextAlign.h"

namespace eng {

// A line of text laid out in its rect: horizontally by `alignment`, centred vertically.
// `fontSize` is the line height in canvas units. Texts take no pointer hits by default, so a
// label over a button or a play surface never swallows a press.
//
// Every text has a soft dark outline by default, `outlineWidth` canvas units (pixels of the
// reference layout) wide, so white text stays readable over the pale track and sky; an
// outline width of 0 or a transparent outline colour turns it off. The outline fades with
// the text's own alpha. It can reach about a tenth of the line height at most.
class UIText : public Graphic {
  ENG_REFLECT(UIText);

 public:
  UIText() { raycastTarget = false; }

  std::string text;
  float fontSize = 48;
  TextAlign alignment = TextAlign::Center;
  Color outlineColor{0.05f, 0.07f, 0.16f, 0.65f};
  float outlineWidth = 4;
  // Drawn smaller than `fontSize` when the text is wider than its rect, so a long number
  // stays inside its pill instead of running over it.
  bool shrinkToFit = false;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
};

}  // namespace eng
