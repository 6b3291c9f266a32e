#pragma once
#include <array>
#include <cstdint>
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
  // Paced by a throttle of its own (the same window) instead of the shared one, so that this
  // sound, however often it comes, never takes a kill's or a purchase's turn.
  bool ownThrottle = false;
};

// Plays short sounds by tag, one random variant at a time, behind the shared throttle (or the
// tag's own, for a sound marked ownThrottle) and the saved on/off switch.
class SoundManager : public eng::Component {
  ENG_REFLECT(SoundManager);

 public:
  static inline SoundManager* Instance = nullptr;

  std::vector<Sound> sounds;
  std::map<std::string, std::vector<eng::AudioClip>, std::less<>> clipPool;
  std::map<std::string, eng::AudioSource*, std::less<>> sourcePool;

  void Play(std::string_view tag);
  // For a sound that marks a single moment (a gate, a purchase, a win): when its throttle is
  // taken, the request waits until it frees, a few frames at most, instead of being dropped.
  // Crowd sounds (kills, throws, coins) use Play and are dropped as they should.
  void PlaySoon(std::string_view tag);
  void SoundOnOff(bool onOff);
  bool isSoundOn() const { return soundOn; }
  size_t PendingCount() const { return pendingCount_; }

  // What became of the requests that reached the throttle, by tag (for the soak and tests).
  struct RequestCounts {
    int64_t asked = 0, played = 0;
    // Refusals, by the tag of the sound that held the throttle.
    std::map<std::string, int64_t, std::less<>> refusedBy;
  };
  const std::map<std::string, RequestCounts, std::less<>>& requestCounts() const { return requestCounts_; }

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
  // Made with the registry, every pair of tags in it, so counting allocates nothing in play.
  std::map<std::string, RequestCounts, std::less<>> requestCounts_;
  const std::string* throttleHolder_ = nullptr;  // a key of clipPool
  // Seconds left on the own throttle of each tag that has one; counted down as the shared one is.
  std::map<std::string, float, std::less<>> ownThrottles_;

  bool ThrottleFree(std::string_view tag) const;
  // Takes the tag's throttle if it is free, as IsAvailableToPlayImpactSound does the shared one.
  bool TakeThrottle(std::string_view tag);
};

}  // namespace game
