/*
 * Plays no sound: every play or stop request is only written to a list capped at kMaxRecords,
 * while the play count goes on past the cap.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace eng {

AudioVoice SilentAudioDevice::Play(const AudioClip& clip, float volume) { return Record(clip, volume, false); }
AudioVoice SilentAudioDevice::PlayLooping(const AudioClip& clip, float volume) { return Record(clip, volume, true); }

AudioVoice SilentAudioDevice::Record(const AudioClip& clip, float volume, bool looping) {
  ++playCount_;
  if (plays_.capacity() == 0) plays_.reserve(kMaxRecords);  // once, not a doubling now and then in play
  if (plays_.size() < kMaxRecords) plays_.push_back({clip.name, volume, looping});
  AudioVoice v = next_++;
  // Stop ignores voice 0, so a counter that comes round to 0 skips it.
  if (next_ == 0) next_ = 1;
  return v;
}

void SilentAudioDevice::Stop(AudioVoice voice) {
  if (voice != 0 && stopped_.size() < kMaxRecords) stopped_.push_back(voice);
}

// next_ keeps its value, so voices handed out after a clear don't repeat the ones before it.
void SilentAudioDevice::Clear() {
  plays_.clear();
  stopped_.clear();
  playCount_ = 0;
}

}  // namespace eng
