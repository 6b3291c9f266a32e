#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace web {

// The engine's audio device on the page's Web Audio, wherever the game runs: a worker has no
// AudioContext, so the page plays the sounds. Each clip's samples go to the page once, on its
// first play; after that a play, a loop or a stop is one small message.
class PageAudioDevice : public eng::AudioDevice {
 public:
  eng::AudioVoice Play(const eng::AudioClip& clip, float volume) override;
  eng::AudioVoice PlayLooping(const eng::AudioClip& clip, float volume) override;
  void Stop(eng::AudioVoice voice) override;

 private:
  // The page's number for the clip, its samples sent; -1 for a clip without samples.
  int ClipId(const eng::AudioClip& clip);
  eng::AudioVoice Start(const eng::AudioClip& clip, float volume, bool loop);

  std::vector<std::string> sent_;     // by page id
  std::vector<std::string> refused_;  // clips without samples, not tried again every play
  eng::AudioVoice nextVoice_ = 1;
};

}  // namespace web
