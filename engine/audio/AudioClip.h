#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// Mono 16-bit PCM.
struct PcmSamples {
  std::vector<int16_t> samples;
  int sampleRate = 44100;
};

// A named sound. Content names a clip by its built-in sound ({"name": "pop"}); its samples
// are made on first use and shared by every clip of that name. Samples may stay empty (an
// unknown name, or a headless build that never asks for them).
struct AudioClip {
  ENG_REFLECT(AudioClip);

 public:
  std::string name;
  // Made on first use; shared by every clip of the same name.
  mutable std::shared_ptr<const PcmSamples> pcm;

  // A clip of a built-in sound, with its samples made (empty samples for an unknown name).
  static AudioClip Named(std::string name);
  // Fills `pcm` from the built-in sounds when it is still empty; false if there is no such
  // sound.
  bool LoadSamples() const;
  bool hasSamples() const { return pcm && !pcm->samples.empty(); }
  float length() const;  // seconds; 0 without samples
};

}  // namespace eng
