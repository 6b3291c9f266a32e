/*
 * Turns a clip's name into shared samples: LoadSamples asks BuiltIn, which looks in the current
 * runtime's cache and synthesizes on a miss. Reflection covers the name alone, so samples come
 * from it on demand.
 */
#include "engine/audio/AudioClip.h"

#include <map>

#include "engine/audio/ClipSynth.h"
#include "engine/content/Reflect.h"
#include "engine/core/Runtime.h"

namespace eng {

ENG_REGISTER_RECORD(AudioClip);

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) { t.Field("name", &AudioClip::name); }

namespace {

// Built-in sounds are made once per runtime and shared.
struct SoundClipCache : RuntimePart {
  std::map<std::string, std::shared_ptr<const PcmSamples>, std::less<>> byName;
};

std::shared_ptr<const PcmSamples> BuiltIn(const std::string& name) {
  auto& cache = Runtime::Current().Get<SoundClipCache>().byName;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::vector<int16_t> samples = SynthesizeClip(name);
  // An unknown name is not cached, so each later request for it runs the lookup and synthesis call
  // again.
  if (samples.empty()) return nullptr;
  auto pcm = std::make_shared<PcmSamples>();
  pcm->samples = std::move(samples);
  pcm->sampleRate = SynthesizedSampleRate(name);
  cache.emplace(name, pcm);
  return pcm;
}

}  // namespace

AudioClip AudioClip::Named(std::string name) {
  AudioClip c;
  c.name = std::move(name);
  c.LoadSamples();
  return c;
}

bool AudioClip::LoadSamples() const {
  if (hasSamples()) return true;
  if (auto pcm = BuiltIn(name)) this->pcm = std::move(pcm);
  return hasSamples();
}

float AudioClip::length() const {
  if (!hasSamples() || pcm->sampleRate <= 0) return 0;
  // One sample per frame (mono), so 22050 samples at 44100 Hz last 0.5 s.
  return float(pcm->samples.size()) / float(pcm->sampleRate);
}

}  // namespace eng
