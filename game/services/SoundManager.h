#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace eng {
class AudioSource;
}

namespace game {

// One tagged sound: its variants and the source that plays them.
struct Sound {
  ENG_REFLECT(Sound);

 public:
  std::string tag;
  std::vector<eng::AudioClip> clip;
  eng::AudioSource* audioSource = nullptr;
};

// Plays short sounds by tag, one random variant at a time, behind the shared throttle and the
// saved on/off switch.
class SoundManager : public eng::Component {
  ENG_REFLECT(SoundManager);

 public:
  static inline SoundManager* Instance = nullptr;

  std::vector<Sound> sounds;
  std::map<std::string, std::vector<eng::AudioClip>, std::less<>> clipPool;
  std::map<std::string, eng::AudioSource*, std::less<>> sourcePool;

  void Play(std::string_view tag);
  // For a sound that marks a single moment (a gate, a purchase, a win): when the shared
  // throttle is taken, the request waits until it frees, a few frames at most, instead of
  // being dropped. Crowd sounds (kills, throws, coins) use Play and are dropped as they should.
  void PlaySoon(std::string_view tag);
  void SoundOnOff(bool onOff);
  bool isSoundOn() const { return soundOn; }
  size_t PendingCount() const { return pendingCount_; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool soundOn = true;
  // Waiting requests, oldest first; short tags fit the strings' own buffer, so queueing does
  // not allocate. When full, the oldest is dropped.
  static constexpr size_t kMaxPending = 4;
  std::array<std::string, kMaxPending> pending_;
  size_t pendingCount_ = 0;
};

}  // namespace game
