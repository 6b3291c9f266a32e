/*
 * Gives each clip a number and each started sound a voice, and passes both to the page's audio
 * functions. Play and PlayLooping share Start, which has ClipId send the samples before a clip's
 * first play. Stop hands a voice back to the page.
 */
#include "app/web/PageAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

extern "C" {
// Implemented in web_platform.js.
void web_audio_clip(int id, const int16_t* samples, int count, int sampleRate);
void web_audio_play(unsigned voice, int clip, float volume, int loop);
void web_audio_stop(unsigned voice);
}

namespace web {

// Clips are told apart by name alone, and an id is the name's index in sent_, so entries there
// must keep their order.
int PageAudioDevice::ClipId(const eng::AudioClip& clip) {
  const auto known = std::find(sent_.begin(), sent_.end(), clip.name);
  if (known != sent_.end()) return int(known - sent_.begin());
  if (std::find(refused_.begin(), refused_.end(), clip.name) != refused_.end()) return -1;
  if (!clip.LoadSamples() || !clip.hasSamples()) {
    refused_.push_back(clip.name);
    return -1;
  }
  const int id = int(sent_.size());
  sent_.push_back(clip.name);
  web_audio_clip(id, clip.pcm->samples.data(), int(clip.pcm->samples.size()), clip.pcm->sampleRate);
  return id;
}

eng::AudioVoice PageAudioDevice::Start(const eng::AudioClip& clip, float volume, bool loop) {
  const int id = ClipId(clip);
  if (id < 0) return 0;
  const eng::AudioVoice voice = nextVoice_++;
  // Zero means no voice, so the counter skips it on wrapping round.
  if (nextVoice_ == 0) nextVoice_ = 1;
  web_audio_play(voice, id, std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0);
  return voice;
}

eng::AudioVoice PageAudioDevice::Play(const eng::AudioClip& clip, float volume) {
  return Start(clip, volume, false);
}

eng::AudioVoice PageAudioDevice::PlayLooping(const eng::AudioClip& clip, float volume) {
  return Start(clip, volume, true);
}

void PageAudioDevice::Stop(eng::AudioVoice voice) {
  if (voice != 0) web_audio_stop(voice);
}

}  // namespace web
