#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/visual/TextAlign.h"

namespace eng {

// A line of text laid out in its rect: horizontally by `alignment`, centred vertically.
// `fontSize` is the line height in canvas units. Texts take no pointer hits by default, so a
// label over a button or a play surface never swallows a press.
class UIText : public Graphic {
  ENG_REFLECT(UIText);

 public:
  UIText() { raycastTarget = false; }

  std::string text;
  float fontSize = 48;
  TextAlign alignment = TextAlign::Center;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
};

}  // namespace eng
