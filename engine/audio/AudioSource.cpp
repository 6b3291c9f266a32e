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
      .Field("loop", &AudioSource::loop)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

AudioVoice AudioSource::Start(const AudioClip& c, float vol, bool looping) {
  AudioOutput& output = world().Get<AudioOutput>();
  // A silent device ignores samples: the music's long clip is made only where it is heard.
  // The short sounds are made once per sound name, so loading them stays cheap.
  if (!looping || !output.silent()) c.LoadSamples();
  vol = std::clamp(vol, 0.0f, 1.0f);
  return looping ? output.device().PlayLooping(c, vol) : output.device().Play(c, vol);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  Start(c, volume * volumeScale, false);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || (clip.name.empty() && !clip.hasSamples())) return;
  Stop();
  voice_ = Start(clip, volume, loop);
  voiceGeneration_ = world().Get<AudioOutput>().generation();
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  AudioOutput& output = world().Get<AudioOutput>();
  // A voice of a device that has since been replaced went with it.
  if (voiceGeneration_ == output.generation()) output.device().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isLooping() const {
  return loop && voice_ != 0 && voiceGeneration_ == world().Get<AudioOutput>().generation();
}

void AudioSource::OnEnabled() {
  if (playOnAwake) Play();
}

}  // namespace eng
