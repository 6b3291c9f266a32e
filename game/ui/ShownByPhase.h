#pragma once
#include "engine/core/Component.h"

namespace game {

// Shows its object's children and its own image or text on the start screen, during the run
// (and after it, under the end panels), or both: a place of the HUD can hold one thing before
// the run and another while it is on.
class ShownByPhase : public eng::Component {
  ENG_REFLECT(ShownByPhase);

 public:
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Show();

  bool onStartScreen = true;
  bool duringRun = true;
};

}  // namespace game
