#include "engine/ui/UIImage.h"

#include <cmath>

#include "engine/content/Reflect.h"

namespace eng {

ENG_REGISTER_COMPONENT(UIImage);

void UIImage::Reflect(TypeBuilder<UIImage>& t) {
  t.Base<Graphic>()
      .Field("fillAmount", &UIImage::fillAmount_)
      .Field("fillMethod", &UIImage::fillMethod)
      .Field("fillFromEnd", &UIImage::fillFromEnd)
      .Field("cornerRadius", &UIImage::cornerRadius);
}

// Content writes the field directly, so the read clamps as well as the write.
float UIImage::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : Clamp01(fillAmount_); }

void UIImage::SetFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : Clamp01(f); }

}  // namespace eng
