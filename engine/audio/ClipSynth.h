#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

constexpr int kSynthSampleRate = 44100;
// The music is soft and long: half the rate is half the work at the first touch.
constexpr int kMusicSampleRate = 22050;

// The game's sounds, made in code so no sound file ships: "pop" (a soft, falling blip),
// "click" (a short bright tick), "tap" (an upward sweep), "chime_up" and "chime_down" (a
// rising and a falling chime), "throw" (a quiet whoosh), "tick" (a coin landing), "buy" (a
// purchase), "deny" (a low buzz), "win" (a rising arpeggio) and "fail" (a falling line), and
// "music" (a quiet 8 s loop whose end runs into its start).
// Mono 16-bit at SynthesizedSampleRate(name); the same samples on every platform. Unknown
// names give an empty vector.
std::vector<int16_t> SynthesizeClip(std::string_view name);
int SynthesizedSampleRate(std::string_view name);

}  // namespace eng
