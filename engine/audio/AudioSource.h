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
  bool loop = false;  // Play repeats the clip until Stop (music)

  // Plays `c` once at volume * volumeScale, on top of whatever this source already plays.
  void PlayOneShot(const AudioClip& c, float volumeScale = 1);
  // Plays `clip`, restarting it if this source's own clip is still sounding (one-shots go on).
  void Play();
  void Stop();
  // Whether the last Play is still meant to sound: a looping clip not stopped since, on the
  // device it was started on.
  bool isLooping() const;

  void OnEnabled() override;

 private:
  AudioVoice Start(const AudioClip& c, float vol, bool looping);
  AudioVoice voice_ = 0;  // of the last Play
  int voiceGeneration_ = -1;  // the audio output's install count when voice_ started
};

}  // namespace eng
