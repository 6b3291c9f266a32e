/*
 * Shows and hides the length card's just-wait image; while comingSoon is set, enabling the card
 * opens the image and a request to close it is ignored.
 */
#include "game/economy/IncrementalLengthController.h"

#include "engine/content/Reflect.h"
#include "engine/ui/UIText.h"

namespace game {

ENG_REGISTER_COMPONENT(IncrementalLengthController);

void IncrementalLengthController::Reflect(eng::TypeBuilder<IncrementalLengthController>& t) {
  // maxLevel is declared in IncrementalButton, whose own Reflect leaves it out, so it is bound
  // here.
  t.Base<IncrementalButton>()
      .Field("maxLevel", &IncrementalLengthController::maxLevel)
      .Field("justWaitImgGO", &IncrementalLengthController::justWaitImgGO)
      .Field("comingSoon", &IncrementalLengthController::comingSoon)
      .Method("OpenJustWaitImg", &IncrementalLengthController::OpenJustWaitImg)
      .Method("CloseJustWaitImg", &IncrementalLengthController::CloseJustWaitImg);
}

void IncrementalLengthController::OnEnabled() {
  // This override replaces the base version, so without this call the texts, price and colours
  // would not refresh on enabling.
  IncrementalButton::OnEnabled();
  if (comingSoon) OpenJustWaitImg();
}

void IncrementalLengthController::OpenJustWaitImg() {
  if (justWaitImgGO) justWaitImgGO->SetActive(true);
}

void IncrementalLengthController::CloseJustWaitImg() {
  if (comingSoon) return;  // the card says "coming soon" for as long as it sells nothing
  if (justWaitImgGO) justWaitImgGO->SetActive(false);
}

}  // namespace game
