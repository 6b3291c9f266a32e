#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

constexpr int kSynthSampleRate = 44100;

// The game's sounds, made in code so no sound file ships: "pop" (a soft, falling blip) and
// "click" (a short bright tick). Mono 16-bit at kSynthSampleRate; the same samples on every
// platform. Unknown names give an empty vector.
std::vector<int16_t> SynthesizeClip(std::string_view name);

}  // namespace eng
