/*
 * Registers the text component and exposes its fields to content by name; the alignment names are
 * listed in the order of TextAlign's values, 0 to 2.
 */
#include "engine/visual/Text3D.h"

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(Text3D);

void Text3D::Reflect(TypeBuilder<Text3D>& t) {
  t.Field("text", &Text3D::text)
      .Field("color", &Text3D::color)
      .Field("size", &Text3D::size)
      .Enum("alignment", &Text3D::alignment, {"Left", "Center", "Right"})
      .Field("outlineColor", &Text3D::outlineColor)
      .Field("outlineWidth", &Text3D::outlineWidth)
      .Field("maxWidth", &Text3D::maxWidth);
}

}  // namespace eng
