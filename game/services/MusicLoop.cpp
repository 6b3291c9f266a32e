#include "game/services/MusicLoop.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "game/services/SoundManager.h"

namespace game {

ENG_REGISTER_COMPONENT(MusicLoop);

void MusicLoop::Reflect(eng::TypeBuilder<MusicLoop>& t) { t.Field("source", &MusicLoop::source); }

void MusicLoop::OnFrame() {
  if (!source) return;
  const bool on = SoundManager::Instance == nullptr || SoundManager::Instance->isSoundOn();
  if (!on) {
    if (startedOn_ != -1) source->Stop();
    startedOn_ = -1;
    return;
  }
  // Once per device: a device that gives no voice (no sound card) is not asked every frame.
  const int device = world().Get<eng::AudioOutput>().generation();
  if (startedOn_ == device) return;
  source->Play();
  startedOn_ = device;
}

}  // namespace game
