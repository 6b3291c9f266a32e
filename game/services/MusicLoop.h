#pragma once
#include "engine/core/Component.h"

namespace eng {
class AudioSource;
}

namespace game {

// The quiet music under the whole game: its source's looping clip sounds while the sound
// switch is on and stops when it is off. A new sound device (the browser makes its device at
// the first touch) gets the music started again.
class MusicLoop : public eng::Component {
  ENG_REFLECT(MusicLoop);

 public:
  eng::AudioSource* source = nullptr;

  void OnFrame() override;

 private:
  int startedOn_ = -1;  // the audio output's install count it last started on; -1: not playing
};

}  // namespace game
