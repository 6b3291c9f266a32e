#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct AudioClip;

// A started sound on a device; 0 is none.
using AudioVoice = uint32_t;

// Where sounds go: OpenAL on desktop and web (installed by the app shell), or silence.
// Play starts the clip once and never stops sounds that are already playing.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual AudioVoice Play(const AudioClip& clip, float volume) = 0;
  // Plays the clip over and over until its voice is stopped (music). A device that cannot
  // loop plays it once.
  virtual AudioVoice PlayLooping(const AudioClip& clip, float volume) { return Play(clip, volume); }
  // Stops one voice early; a finished or unknown voice is ignored.
  virtual void Stop(AudioVoice /*voice*/) {}
};

// The default device: plays nothing and keeps a list of what it was asked to play (the first
// kMaxRecords plays; a long headless run only counts the rest).
class SilentAudioDevice : public AudioDevice {
 public:
  static constexpr size_t kMaxRecords = 4096;
  struct PlayRecord {
    std::string clip;
    float volume;
    bool looping = false;
  };
  AudioVoice Play(const AudioClip& clip, float volume) override;
  AudioVoice PlayLooping(const AudioClip& clip, float volume) override;
  void Stop(AudioVoice voice) override;

  int playCount() const { return playCount_; }
  const std::vector<PlayRecord>& plays() const { return plays_; }
  const std::vector<AudioVoice>& stopped() const { return stopped_; }
  void Clear();

 private:
  AudioVoice Record(const AudioClip& clip, float volume, bool looping);
  std::vector<PlayRecord> plays_;
  std::vector<AudioVoice> stopped_;
  int playCount_ = 0;
  AudioVoice next_ = 1;
};

}  // namespace eng
