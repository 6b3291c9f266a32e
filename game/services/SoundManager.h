#pragma once
#include <map>
#include <string>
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

  void Play(const std::string& tag);
  void SoundOnOff(bool onOff);
  bool isSoundOn() const { return soundOn; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnDestroyed() override;

 private:
  bool soundOn = true;
};

}  // namespace game
