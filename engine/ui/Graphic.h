#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

class RectTransform;

// Something drawn on a canvas (a text or an image). With `raycastTarget` it can be hit by the
// pointer; the event system hands the hit to the handlers on its object or above.
class Graphic : public Component {
  ENG_REFLECT(Graphic);

 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  void SetColor(Color c) { color = c; }

  // The RectTransform on the same object (null when there is none: then it is neither drawn
  // nor hit).
  RectTransform* rectTransform() const;
};

}  // namespace eng
