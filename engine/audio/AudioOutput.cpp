/*
 * Holds the audio device and keeps it non-null, so device() can dereference it without a check.
 */
#include "engine/audio/AudioOutput.h"

namespace eng {

AudioOutput::AudioOutput(World&) : device_(std::make_unique<SilentAudioDevice>()) {}

void AudioOutput::Install(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
  // Counts a null install too.
  ++generation_;
}

SilentAudioDevice* AudioOutput::silent() { return dynamic_cast<SilentAudioDevice*>(device_.get()); }

}  // namespace eng
