/*
 * Scales the alpha of a 3D text and its outline each frame by how far ahead of the runner it lies
 * along Z. The full-strength colours are stored at the first run and scaled afresh, so fades do
 * not compound.
 */
#include "game/ui/ShownNearRunner.h"

#include <algorithm>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/visual/Text3D.h"
#include "game/player/PlayerMovementController.h"

namespace game {

ENG_REGISTER_COMPONENT(ShownNearRunner);

void ShownNearRunner::Reflect(eng::TypeBuilder<ShownNearRunner>& t) {
  t.Field("within", &ShownNearRunner::within)
      .Field("fadeUnits", &ShownNearRunner::fadeUnits)
      .Field("fadeOutUnits", &ShownNearRunner::fadeOutUnits);
}

void ShownNearRunner::OnFirstRun() {
  text_ = gameObject().GetComponent<eng::Text3D>();
  if (text_) {
    color_ = text_->color;
    outline_ = text_->outlineColor;
  }
  Fade();
}

void ShownNearRunner::OnFrame() { Fade(); }

void ShownNearRunner::Fade() {
  if (!text_) return;
  const auto* runner = PlayerMovementController::Instance;
  const float ahead = runner ? transform().position().z - runner->transform().position().z : 0.0f;
  // With 20 and 4, a text 18 ahead gets 0.5 and one 16 ahead gets 1; a fadeUnits of 0 switches it
  // on at once.
  float strength = fadeUnits > 0 ? std::clamp((within - ahead) / fadeUnits, 0.0f, 1.0f) : (ahead <= within ? 1.0f : 0.0f);
  // The weaker fade wins: with 3, a text 1.5 ahead gets 0.5, and one already passed gets 0.
  if (fadeOutUnits > 0) strength = std::min(strength, std::clamp(ahead / fadeOutUnits, 0.0f, 1.0f));
  text_->color.a = color_.a * strength;
  text_->outlineColor.a = outline_.a * strength;
}

}  // namespace game
