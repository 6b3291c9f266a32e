#pragma once
#include "game/economy/IncrementalButton.h"

namespace eng {
class GameObject;
}

namespace game {

// The length upgrade: it only counts its own level, and shows a just-wait image after a
// purchase.
class IncrementalLengthController
    : public IncrementalButtonOf<IncrementalLengthController, UpgradeKind::Length> {
  ENG_REFLECT(IncrementalLengthController);

 public:
  void OpenJustWaitImg();
  void CloseJustWaitImg();

 private:
  eng::GameObject* justWaitImgGO = nullptr;
};

}  // namespace game
