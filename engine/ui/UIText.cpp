/*
 * Registers the text component and lists the fields content can set, adding them to those of
 * Graphic; alignment is listed with its three names.
 */
#include "engine/ui/UIText.h"

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(UIText);

void UIText::Reflect(TypeBuilder<UIText>& t) {
  t.Base<Graphic>()
      .Field("text", &UIText::text)
      .Field("fontSize", &UIText::fontSize)
      .Enum("alignment", &UIText::alignment, {"Left", "Center", "Right"})
      .Field("outlineColor", &UIText::outlineColor)
      .Field("outlineWidth", &UIText::outlineWidth)
      .Field("shrinkToFit", &UIText::shrinkToFit);
}

}  // namespace eng
