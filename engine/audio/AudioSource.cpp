#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/content/Reflect.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

AudioVoice AudioSource::Start(const AudioClip& c, float vol) {
  // Headless devices ignore samples; made once per sound name, so this stays cheap.
  c.LoadSamples();
  return world().Get<AudioOutput>().device().Play(c, std::clamp(vol, 0.0f, 1.0f));
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  Start(c, volume * volumeScale);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || (clip.name.empty() && !clip.hasSamples())) return;
  Stop();
  voice_ = Start(clip, volume);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  world().Get<AudioOutput>().device().Stop(voice_);
  voice_ = 0;
}

void AudioSource::OnEnabled() {
  if (playOnAwake) Play();
}

}  // namespace eng
