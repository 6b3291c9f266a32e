#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace eng {

// A component that plays clips on the world's audio device. Inactive or disabled sources play
// nothing.
class AudioSource : public Component {
  ENG_REFLECT(AudioSource);

 public:
  AudioClip clip;
  float volume = 1;  // 0..1
  bool playOnAwake = false;

  // Plays `c` once at volume * volumeScale, on top of whatever this source already plays.
  void PlayOneShot(const AudioClip& c, float volumeScale = 1);
  // Plays `clip`, restarting it if this source's own clip is still sounding (one-shots go on).
  void Play();
  void Stop();

  void OnEnabled() override;

 private:
  AudioVoice Start(const AudioClip& c, float vol);
  AudioVoice voice_ = 0;  // of the last Play
};

}  // namespace eng
