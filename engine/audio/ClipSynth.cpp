#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr double kTwoPi = 6.283185307179586;

int16_t ToPcm(double v) {
  v = std::clamp(v, -1.0, 1.0);
  return int16_t(std::lround(v * 32767.0));
}

// A soft blip: a sine gliding down from 620 Hz to 180 Hz under a quick attack and an
// exponential fade, 0.14 s.
std::vector<int16_t> Pop() {
  const int n = int(0.14 * kSynthSampleRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / kSynthSampleRate;
    double freq = 180.0 + 440.0 * std::exp(-t * 28.0);
    phase += kTwoPi * freq / kSynthSampleRate;
    double attack = std::min(1.0, t / 0.004);
    double env = attack * std::exp(-t * 30.0);
    out[size_t(i)] = ToPcm(0.55 * env * std::sin(phase));
  }
  return out;
}

// A short bright tick: a 2.4 kHz tone with a little noise, gone in 0.035 s. The noise is a
// fixed integer sequence so every platform makes the same samples.
std::vector<int16_t> Click() {
  const int n = int(0.035 * kSynthSampleRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  uint32_t noise = 0x9E3779B9u;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / kSynthSampleRate;
    noise = noise * 1664525u + 1013904223u;
    double white = double(int32_t(noise)) / 2147483648.0;
    double attack = std::min(1.0, t / 0.0008);
    double env = attack * std::exp(-t * 140.0);
    out[size_t(i)] = ToPcm(env * (0.45 * std::sin(kTwoPi * 2400.0 * t) + 0.2 * white));
  }
  return out;
}

}  // namespace

std::vector<int16_t> SynthesizeClip(std::string_view name) {
  if (name == "pop") return Pop();
  if (name == "click") return Click();
  return {};
}

}  // namespace eng
