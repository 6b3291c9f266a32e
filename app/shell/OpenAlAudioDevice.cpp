/*
 * Plays clips through OpenAL, with a fixed pool of sources for short sounds and one more source
 * for a loop. Open must succeed first: a null context_ means sound is off, and the play calls then
 * return voice 0. A clip's samples are uploaded on first use and the buffer is found again by
 * name. Each play gets a new voice number, stored beside its source, so Stop acts only while that
 * source still belongs to that play.
 */
#include "app/shell/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace shell {
namespace {

constexpr int kVoices = 8;

#ifndef __EMSCRIPTEN__
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Without a sound card OpenAL Soft walks its backends and ALSA prints a page of errors; pick
// the silent backend up front instead, unless the user chose backends.
void PreferQuietBackend() {
  if (std::getenv("ALSOFT_DRIVERS")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  bool soundServer = std::getenv("PULSE_SERVER") ||
                     (runtime && (Exists(std::string(runtime) + "/pulse/native") ||
                                  Exists(std::string(runtime) + "/pipewire-0")));
  // OpenAL Soft reads this variable as it starts, so this must run before the device is opened.
  if (!Exists("/dev/snd") && !soundServer) setenv("ALSOFT_DRIVERS", "null", 0);
}
#endif

}  // namespace

OpenAlAudioDevice::~OpenAlAudioDevice() { Close(); }

void OpenAlAudioDevice::Open() {
  if (context_) return;
#ifndef __EMSCRIPTEN__
  PreferQuietBackend();
#endif
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    eng::Log("audio: no sound device; sound is off");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    eng::Log("audio: the sound device gave no context; sound is off");
    return;
  }
  // The members are set only once the context is current, so a failure above leaves the object
  // closed and Open can be tried again.
  device_ = device;
  context_ = context;
  sources_.resize(kVoices);
  voiceOfSource_.assign(kVoices, 0);
  alGenSources(kVoices, sources_.data());
  alGenSources(1, &loopSource_);
  // OpenAL holds the first error until it is read, so one check covers both calls.
  if (alGetError() != AL_NO_ERROR) {
    eng::Log("audio: no voices on the sound device; sound is off");
    Close();
  }
}

void OpenAlAudioDevice::Close() {
  if (!context_) return;
  if (!sources_.empty()) {
    alSourceStopv(ALsizei(sources_.size()), sources_.data());
    alDeleteSources(ALsizei(sources_.size()), sources_.data());
  }
  if (loopSource_) {
    alSourceStop(loopSource_);
    alDeleteSources(1, &loopSource_);
    loopSource_ = 0;
    loopVoice_ = 0;
  }
  // Sources go first because OpenAL refuses to delete a buffer still attached to one. The id 0 of
  // a refused clip is ignored here.
  for (Buffer& b : buffers_) alDeleteBuffers(1, &b.id);
  sources_.clear();
  voiceOfSource_.clear();
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = device_ = nullptr;
}

unsigned OpenAlAudioDevice::BufferFor(const eng::AudioClip& clip) {
  for (const Buffer& b : buffers_)
    if (b.clip == clip.name) return b.id;
  if (!clip.LoadSamples() || !clip.hasSamples()) return 0;
  const eng::PcmSamples& pcm = *clip.pcm;
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, AL_FORMAT_MONO16, pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(int16_t)),
               pcm.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    eng::Logf("audio: the sound device refused clip \"%s\"", clip.name.c_str());
    id = 0;
  }
  buffers_.push_back({clip.name, id});  // a refused clip is not tried again every play
  return id;
}

eng::AudioVoice OpenAlAudioDevice::Play(const eng::AudioClip& clip, float volume) {
  if (!context_) return 0;
  ALuint buffer = BufferFor(clip);
  if (!buffer) return 0;
  // Prefer an idle voice; with all busy, cut the oldest rather than drop the newest sound.
  size_t pick = nextSource_;
  // The search starts just after the last source used. With all eight playing, pick stays at
  // nextSource_, so sources are reused in turn: after source 7 comes 0.
  for (size_t k = 0; k < sources_.size(); ++k) {
    size_t i = (nextSource_ + k) % sources_.size();
    ALint state = 0;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      pick = i;
      break;
    }
  }
  nextSource_ = (pick + 1) % sources_.size();
  ALuint source = sources_[pick];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcef(source, AL_GAIN, volume < 0 ? 0 : (volume > 1 ? 1 : volume));
  alSourcePlay(source);
  eng::AudioVoice voice = NextVoice();
  voiceOfSource_[pick] = voice;
  return voice;
}

eng::AudioVoice OpenAlAudioDevice::NextVoice() {
  eng::AudioVoice voice = nextVoice_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (nextVoice_ == 0) nextVoice_ = 1;
  return voice;
}

eng::AudioVoice OpenAlAudioDevice::PlayLooping(const eng::AudioClip& clip, float volume) {
  if (!context_ || !loopSource_) return 0;
  ALuint buffer = BufferFor(clip);
  if (!buffer) return 0;
  // A source must be stopped before its buffer can be changed, and with a single loop source a new
  // loop replaces the old one.
  alSourceStop(loopSource_);
  alSourcei(loopSource_, AL_BUFFER, ALint(buffer));
  alSourcei(loopSource_, AL_LOOPING, AL_TRUE);
  alSourcef(loopSource_, AL_GAIN, volume < 0 ? 0 : (volume > 1 ? 1 : volume));
  alSourcePlay(loopSource_);
  loopVoice_ = NextVoice();
  return loopVoice_;
}

void OpenAlAudioDevice::Stop(eng::AudioVoice voice) {
  if (!context_ || voice == 0) return;
  if (voice == loopVoice_) {
    alSourceStop(loopSource_);
    loopVoice_ = 0;
    return;
  }
  // A sound whose source was reused has lost its number here, so a late Stop finds no match and
  // leaves the newer sound playing.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (voiceOfSource_[i] == voice) {
      alSourceStop(sources_[i]);
      voiceOfSource_[i] = 0;
    }
}

}  // namespace shell
