#include "game/ui/SoundSwitch.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "game/services/SoundManager.h"

namespace game {

ENG_REGISTER_COMPONENT(SoundSwitch);

void SoundSwitch::Reflect(eng::TypeBuilder<SoundSwitch>& t) {
  t.Field("onIcon", &SoundSwitch::onIcon).Field("offIcon", &SoundSwitch::offIcon);
}

// The manager reads the saved "sound" in its own first run, and no order among first runs is
// fixed, so the icons follow the state each frame rather than once at start.
void SoundSwitch::OnFirstRun() {
  if (SoundManager::Instance) Show(SoundManager::Instance->isSoundOn());
}

void SoundSwitch::OnFrame() {
  if (SoundManager::Instance) Show(SoundManager::Instance->isSoundOn());
}

void SoundSwitch::Show(bool soundOn) {
  if (shown_ == int(soundOn)) return;
  shown_ = int(soundOn);
  if (onIcon) onIcon->SetActive(soundOn);
  if (offIcon) offIcon->SetActive(!soundOn);
}

}  // namespace game
