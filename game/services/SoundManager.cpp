#include "game/services/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/SaveSystem.h"
#include "game/services/SoundOverlapBlocker.h"

namespace game {

ENG_REGISTER_RECORD(Sound);
ENG_REGISTER_COMPONENT(SoundManager);

void Sound::Reflect(eng::TypeBuilder<Sound>& t) {
  t.Field("tag", &Sound::tag).Field("clip", &Sound::clip).Field("audioSource", &Sound::audioSource);
}

void SoundManager::Reflect(eng::TypeBuilder<SoundManager>& t) {
  t.Field("sounds", &SoundManager::sounds).MethodWith("SoundOnOff", &SoundManager::SoundOnOff);
}

void SoundManager::OnCreated() {
  Instance = this;
  clipPool.clear();
  sourcePool.clear();
  for (const Sound& s : sounds) {
    if (clipPool.count(s.tag)) {
      // Tags must be unique: registration stops at the first repeat.
      eng::Log("error: SoundManager: the tag \"" + s.tag + "\" is used twice; later sounds are not registered");
      break;
    }
    clipPool[s.tag] = s.clip;
    sourcePool[s.tag] = s.audioSource;
  }
  // Every clip is made now, with the scene, not at its first play in the middle of a level.
  for (auto& [tag, clips] : clipPool)
    for (const eng::AudioClip& clip : clips) clip.LoadSamples();
}

void SoundManager::OnFirstRun() { soundOn = SaveSystem<bool>::Load("sound", true); }

void SoundManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void SoundManager::Play(std::string_view tag) {
  if (!soundOn) return;
  auto clips = clipPool.find(tag);
  if (clips == clipPool.end()) return;
  if (!SoundOverlapBlocker::IsAvailableToPlayImpactSound()) return;
  if (clips->second.empty()) return;
  int i = world().random().Range(0, int(clips->second.size()));
  auto source = sourcePool.find(tag);
  if (source == sourcePool.end() || !source->second) return;
  source->second->PlayOneShot(clips->second[size_t(i)], 1.0f);
}

void SoundManager::PlaySoon(std::string_view tag) {
  if (!soundOn || clipPool.find(tag) == clipPool.end()) return;
  if (pendingCount_ == 0 && SoundOverlapBlocker::_timer <= 0) {
    Play(tag);
    return;
  }
  if (pendingCount_ == kMaxPending) {
    for (size_t i = 1; i < kMaxPending; ++i) pending_[i - 1].swap(pending_[i]);
    --pendingCount_;
  }
  pending_[pendingCount_++].assign(tag);
}

void SoundManager::OnFrame() {
  if (pendingCount_ == 0 || SoundOverlapBlocker::_timer > 0) return;
  Play(pending_[0]);
  for (size_t i = 1; i < pendingCount_; ++i) pending_[i - 1].swap(pending_[i]);
  --pendingCount_;
}

void SoundManager::SoundOnOff(bool onOff) {
  soundOn = onOff;
  SaveSystem<bool>::Save("sound", onOff);
}

}  // namespace game
