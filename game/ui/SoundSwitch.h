#pragma once
#include "engine/core/Component.h"

namespace eng {
class GameObject;
}

namespace game {

// The HUD's sound switch: of its two icons, shows the one for the sound manager's current
// state (each icon is a button that turns the sound the other way, through SoundOnOff).
class SoundSwitch : public eng::Component {
  ENG_REFLECT(SoundSwitch);

 public:
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Show(bool soundOn);

  eng::GameObject* onIcon = nullptr;   // shown while the sound is on
  eng::GameObject* offIcon = nullptr;  // shown while it is off
  int shown_ = -1;                     // the state the icons show: -1 none yet, 0 off, 1 on
};

}  // namespace game
