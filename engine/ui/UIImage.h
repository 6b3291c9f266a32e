#pragma once
#include "engine/ui/Graphic.h"

namespace eng {

template <class E>
struct EnumNames;  // engine/content/Reflect.h

enum class ImageFillMethod : uint8_t { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageFillMethod> {
  static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

// A flat-coloured (optionally rounded) rectangle filling its rect, cut down to `fillAmount`
// for bars and meters. Takes pointer hits by default (panels, buttons, play surfaces).
class UIImage : public Graphic {
  ENG_REFLECT(UIImage);

 public:
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  // Fill from the right / top / anticlockwise instead of from the left / bottom / clockwise.
  bool fillFromEnd = false;
  float cornerRadius = 0;  // canvas units

  // Always within 0..1 (a value outside is clamped; not-a-number reads as 0).
  float fillAmount() const;
  void SetFillAmount(float f);

 private:
  float fillAmount_ = 1;
};

}  // namespace eng
