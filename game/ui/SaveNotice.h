#pragma once
#include "engine/core/Component.h"
#include "game/flow/SaveStore.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace game {

// A short line in the safe area while what the player does is not being saved: another copy
// of the game holds the data folder, or the folder cannot be written. Hidden otherwise.
class SaveNotice : public eng::Component {
  ENG_REFLECT(SaveNotice);

 public:
  void OnFirstRun() override;
  void OnFrame() override;

  static const char* TextFor(SaveStatus status);

 private:
  void Show(SaveStatus status);

  eng::GameObject* panel = nullptr;  // shown with the text
  eng::UIText* message = nullptr;
  SaveStatus shown_ = SaveStatus::Saving;
};

}  // namespace game
