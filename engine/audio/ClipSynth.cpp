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

std::vector<int16_t> Empty(double seconds) { return std::vector<int16_t>(size_t(seconds * kSynthSampleRate), 0); }

// Noise from a fixed integer sequence, so every platform makes the same samples.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return double(int32_t(state)) / 2147483648.0;
  }
};

// Fades the last few milliseconds to zero so no clip ends on a crack.
void FadeTail(std::vector<int16_t>& out, double seconds = 0.006) {
  const size_t n = std::min(out.size(), size_t(seconds * kSynthSampleRate));
  for (size_t i = 0; i < n; ++i) {
    size_t k = out.size() - 1 - i;
    out[k] = int16_t(double(out[k]) * double(i) / double(n));
  }
}

// Adds one bell-like note (a sine and a softer octave) starting at `at` seconds.
void AddNote(std::vector<int16_t>& out, double at, double freq, double length, double gain, double decay) {
  const size_t first = size_t(at * kSynthSampleRate);
  const size_t n = size_t(length * kSynthSampleRate);
  for (size_t i = 0; i < n && first + i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double attack = std::min(1.0, t / 0.005);
    double env = attack * std::exp(-t * decay);
    double v = std::sin(kTwoPi * freq * t) + 0.3 * std::sin(kTwoPi * 2 * freq * t);
    out[first + i] = ToPcm(double(out[first + i]) / 32767.0 + gain * env * v / 1.3);
  }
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

// A short bright tick: a 2.4 kHz tone with a little noise, gone in 0.035 s.
std::vector<int16_t> Click() {
  const int n = int(0.035 * kSynthSampleRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  Noise noise;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / kSynthSampleRate;
    double attack = std::min(1.0, t / 0.0008);
    double env = attack * std::exp(-t * 140.0);
    out[size_t(i)] = ToPcm(env * (0.45 * std::sin(kTwoPi * 2400.0 * t) + 0.2 * noise.Next()));
  }
  return out;
}

// The first touch: a quick upward sweep, 0.18 s.
std::vector<int16_t> Tap() {
  std::vector<int16_t> out = Empty(0.18);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double freq = 330.0 + 900.0 * (t / 0.18) * (t / 0.18);
    phase += kTwoPi * freq / kSynthSampleRate;
    double env = std::min(1.0, t / 0.01) * std::exp(-t * 14.0);
    out[i] = ToPcm(0.45 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
  }
  FadeTail(out);
  return out;
}

// A good gate: a rising three-note chime (C6, E6, G6), 0.34 s.
std::vector<int16_t> ChimeUp() {
  std::vector<int16_t> out = Empty(0.34);
  AddNote(out, 0.00, 1046.5, 0.20, 0.32, 16);
  AddNote(out, 0.06, 1318.5, 0.20, 0.32, 16);
  AddNote(out, 0.12, 1568.0, 0.22, 0.36, 12);
  FadeTail(out);
  return out;
}

// A bad gate: a falling pair a tritone apart with a little buzz, 0.34 s.
std::vector<int16_t> ChimeDown() {
  std::vector<int16_t> out = Empty(0.34);
  AddNote(out, 0.00, 622.3, 0.18, 0.34, 14);
  AddNote(out, 0.09, 440.0, 0.25, 0.38, 10);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double buzz = 0.06 * std::exp(-t * 8) * (std::fmod(t * 110.0, 1.0) - 0.5);
    out[i] = ToPcm(double(out[i]) / 32767.0 + buzz);
  }
  FadeTail(out);
  return out;
}

// A throw: a short airy whoosh, noise rising and falling through a one-pole filter, 0.12 s.
// Quiet on purpose: it repeats every throw.
std::vector<int16_t> Throw() {
  std::vector<int16_t> out = Empty(0.12);
  Noise noise;
  double low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double cutoff = 0.05 + 0.25 * std::sin(3.14159 * t / 0.12);
    low += cutoff * (noise.Next() - low);
    double env = std::sin(3.14159 * t / 0.12);
    out[i] = ToPcm(0.5 * env * low);
  }
  FadeTail(out);
  return out;
}

// A coin landing in the counter: a high, very short metallic tick, 0.06 s.
std::vector<int16_t> Tick() {
  std::vector<int16_t> out = Empty(0.06);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double env = std::min(1.0, t / 0.001) * std::exp(-t * 70.0);
    out[i] = ToPcm(0.35 * env * (std::sin(kTwoPi * 3520.0 * t) + 0.6 * std::sin(kTwoPi * 5280.0 * t)));
  }
  FadeTail(out);
  return out;
}

// A purchase: a bright "ka-ching", two quick notes a fourth up, 0.3 s.
std::vector<int16_t> Buy() {
  std::vector<int16_t> out = Empty(0.3);
  AddNote(out, 0.00, 1318.5, 0.12, 0.30, 22);
  AddNote(out, 0.07, 1760.0, 0.23, 0.40, 11);
  FadeTail(out);
  return out;
}

// Cannot afford: a low double buzz, 0.22 s.
std::vector<int16_t> Deny() {
  std::vector<int16_t> out = Empty(0.22);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / kSynthSampleRate;
    double gate = (t < 0.08 || (t > 0.11 && t < 0.2)) ? 1.0 : 0.0;
    double saw = std::fmod(t * 150.0, 1.0) * 2 - 1;
    double env = std::min(1.0, t / 0.004);
    out[i] = ToPcm(0.22 * env * gate * (saw + 0.6 * std::sin(kTwoPi * 150.0 * t)));
  }
  // Soften the gate's edges.
  for (size_t i = 1; i < out.size(); ++i) out[i] = int16_t((int(out[i]) + int(out[i - 1])) / 2);
  FadeTail(out);
  return out;
}

// A win: a rising major arpeggio ending on a held chord, 0.9 s.
std::vector<int16_t> Win() {
  std::vector<int16_t> out = Empty(0.9);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) AddNote(out, 0.09 * k, notes[k], 0.5, 0.22, 6);
  AddNote(out, 0.36, 659.25, 0.54, 0.16, 4);
  AddNote(out, 0.36, 783.99, 0.54, 0.16, 4);
  FadeTail(out, 0.05);
  return out;
}

// A failure: a slow falling minor line, 0.8 s.
std::vector<int16_t> Fail() {
  std::vector<int16_t> out = Empty(0.8);
  const double notes[] = {392.0, 349.23, 311.13, 261.63};
  for (int k = 0; k < 4; ++k) AddNote(out, 0.14 * k, notes[k], k == 3 ? 0.38 : 0.2, 0.3, k == 3 ? 5 : 9);
  FadeTail(out, 0.05);
  return out;
}

// The music: a quiet four-chord loop (C, G, Am, F, two seconds each) of a soft pad, a plucked
// arpeggio in eighths and a bass on the first and third beats, 8 s. Every note that rings past
// the end is mixed into the start, so the loop has no seam.
std::vector<int16_t> Music() {
  constexpr double kBar = 2.0, kLoop = 4 * kBar;
  const size_t n = size_t(kLoop * kMusicSampleRate);
  std::vector<double> mix(n, 0.0);
  // Sines and decays by recurrence (a turning phasor, a running product) instead of a sin and
  // an exp per sample: the loop is long, and it is made at the first touch.
  auto note = [&](double at, double freq, double length, double gain, double attack, double decay, double release,
                  double overtone) {
    const size_t first = size_t(at * kMusicSampleRate);
    const size_t count = size_t(length * kMusicSampleRate);
    const double step = kTwoPi * freq / kMusicSampleRate;
    const double c1 = std::cos(step), s1 = std::sin(step), c3 = std::cos(3 * step), s3 = std::sin(3 * step);
    const double fall = std::exp(-decay / kMusicSampleRate);
    const double rise = 1.0 / (attack * kMusicSampleRate), sink = 1.0 / (release * kMusicSampleRate);
    double x1 = 1, y1 = 0, x3 = 1, y3 = 0, env = gain;
    size_t at_ = first % n;
    for (size_t i = 0; i < count; ++i, at_ = at_ + 1 == n ? 0 : at_ + 1) {
      const double shape = std::min(1.0, double(i) * rise) * std::min(1.0, double(count - i) * sink);
      mix[at_] += env * shape * (y1 + overtone * y3);
      const double nx1 = x1 * c1 - y1 * s1, nx3 = x3 * c3 - y3 * s3;
      y1 = x1 * s1 + y1 * c1;
      y3 = x3 * s3 + y3 * c3;
      x1 = nx1;
      x3 = nx3;
      env *= fall;
    }
  };
  // Chord tones (Hz) and the bass root of each bar.
  const double chords[4][3] = {{261.63, 329.63, 392.00}, {246.94, 293.66, 392.00},
                               {220.00, 261.63, 329.63}, {220.00, 261.63, 349.23}};
  const double bass[4] = {130.81, 98.00, 110.00, 87.31};
  const int arpeggio[8] = {0, 1, 2, 1, 3, 2, 1, 2};  // 3: the root an octave up
  for (int bar = 0; bar < 4; ++bar) {
    const double start = bar * kBar;
    for (double f : chords[bar]) note(start, f, kBar + 0.4, 0.055, 0.3, 0.15, 0.45, 0.12);
    for (int k = 0; k < 8; ++k) {
      const int tone = arpeggio[k];
      const double f = 2 * (tone == 3 ? 2 * chords[bar][0] : chords[bar][tone]);
      note(start + 0.25 * k, f, 0.3, 0.075, 0.004, 12, 0.02, 0.0);
    }
    for (int beat : {0, 2}) note(start + 0.5 * beat, bass[bar], 0.5, 0.15, 0.006, 5, 0.05, 0.35);
  }
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = ToPcm(mix[i]);
  return out;
}

}  // namespace

std::vector<int16_t> SynthesizeClip(std::string_view name) {
  if (name == "pop") return Pop();
  if (name == "click") return Click();
  if (name == "tap") return Tap();
  if (name == "chime_up") return ChimeUp();
  if (name == "chime_down") return ChimeDown();
  if (name == "throw") return Throw();
  if (name == "tick") return Tick();
  if (name == "buy") return Buy();
  if (name == "deny") return Deny();
  if (name == "win") return Win();
  if (name == "fail") return Fail();
  if (name == "music") return Music();
  return {};
}

int SynthesizedSampleRate(std::string_view name) { return name == "music" ? kMusicSampleRate : kSynthSampleRate; }

}  // namespace eng
