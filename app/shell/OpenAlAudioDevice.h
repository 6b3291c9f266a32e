#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace shell {

// The engine's audio device on OpenAL (desktop, and the browser through Emscripten's OpenAL).
// Where no sound device opens (a machine without a sound card) it stays silent: Play returns
// no voice, after one log line at Open.
class OpenAlAudioDevice : public eng::AudioDevice {
 public:
  OpenAlAudioDevice() = default;
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  void Open();
  void Close();
  bool silent() const { return context_ == nullptr; }

  eng::AudioVoice Play(const eng::AudioClip& clip, float volume) override;
  // On a voice of its own, so a burst of short sounds never cuts the music.
  eng::AudioVoice PlayLooping(const eng::AudioClip& clip, float volume) override;
  void Stop(eng::AudioVoice voice) override;

 private:
  struct Buffer {
    std::string clip;
    unsigned id = 0;
  };
  unsigned BufferFor(const eng::AudioClip& clip);

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<Buffer> buffers_;
  std::vector<unsigned> sources_;
  std::vector<eng::AudioVoice> voiceOfSource_;
  size_t nextSource_ = 0;
  eng::AudioVoice nextVoice_ = 1;
  unsigned loopSource_ = 0;
  eng::AudioVoice loopVoice_ = 0;
  eng::AudioVoice NextVoice();
};

}  // namespace shell
