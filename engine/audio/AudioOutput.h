#pragma once
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"

namespace eng {

// The world's audio device: world.Get<AudioOutput>().device(). Starts silent; the app shell
// installs the real one after making the world.
class AudioOutput : public Service {
 public:
  explicit AudioOutput(World& world);

  AudioDevice& device() { return *device_; }
  void Install(std::unique_ptr<AudioDevice> device);  // null: back to silence
  // Counts the installs: a voice started on an earlier device is gone (a looping sound
  // must be started again on the new one).
  int generation() const { return generation_; }
  // The installed device if it is the silent one (tests count its plays), else null.
  SilentAudioDevice* silent();

 private:
  std::unique_ptr<AudioDevice> device_;
  int generation_ = 0;
};

}  // namespace eng
