#pragma once
#include "game/economy/IncrementalButton.h"

namespace eng {
class GameObject;
}

namespace game {

// The length upgrade: it only counts its own level, and shows a just-wait image after a
// purchase. Nothing in the game uses its level yet, so with `comingSoon` set the card shows
// the just-wait image from the start and sells nothing: no one pays for an effect that does
// not exist.
class IncrementalLengthController
    : public IncrementalButtonOf<IncrementalLengthController, UpgradeKind::Length> {
  ENG_REFLECT(IncrementalLengthController);

 public:
  void OpenJustWaitImg();
  void CloseJustWaitImg();
  bool IsComingSoon() const { return comingSoon; }

  void OnEnabled() override;

 protected:
  bool OffersPurchase() const override { return !comingSoon; }

 private:
  eng::GameObject* justWaitImgGO = nullptr;
  bool comingSoon = false;
};

}  // namespace game
