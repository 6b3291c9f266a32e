/*
 * Turns requests by tag into one-shot sounds, paced by throttles. OnCreated builds the lookup maps
 * that the other methods rely on, and queues the loading of clips. Play takes the throttle or
 * drops the request; PlaySoon falls back on a small queue, which OnFrame feeds into Play one entry
 * at a time. Own throttles are counted down here, while the shared timer belongs to
 * SoundOverlapBlocker.
 */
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
  t.Field("tag", &Sound::tag)
      .Field("clip", &Sound::clip)
      .Field("audioSource", &Sound::audioSource)
      .Field("ownThrottle", &Sound::ownThrottle);
}

void SoundManager::Reflect(eng::TypeBuilder<SoundManager>& t) {
  t.Field("sounds", &SoundManager::sounds).MethodWith("SoundOnOff", &SoundManager::SoundOnOff);
}

void SoundManager::OnCreated() {
  Instance = this;
  clipPool.clear();
  sourcePool.clear();
  ownThrottles_.clear();
  for (const Sound& s : sounds) {
    if (clipPool.count(s.tag)) {
      // Tags must be unique: registration stops at the first repeat.
      eng::Log(eng::LogLevel::Error, "error: SoundManager: the tag \"" + s.tag + "\" is used twice; later sounds are not registered");
      break;
    }
    clipPool[s.tag] = s.clip;
    sourcePool[s.tag] = s.audioSource;
    if (s.ownThrottle) ownThrottles_[s.tag] = 0;
  }
  requestCounts_.clear();
  // The pointer aims at a key of clipPool, which was cleared above, so it must not outlive the
  // rebuild.
  throttleHolder_ = nullptr;
  for (const auto& [tag, clips] : clipPool)
    for (const auto& [holder, unused] : clipPool) requestCounts_[tag].refusedBy[holder] = 0;
  // The clips are made after the first frame, one a piece, so that they are ready before a
  // level's first sounds without holding back the first picture (they are most of the
  // start-up's work). A clip asked for sooner is made at its first play.
  world().slicedWork().Add(this, [this, tag = clipPool.begin(), clip = size_t(0)]() mutable {
    // The position is kept between calls as a map iterator and a clip index, so entries must stay
    // in clipPool while this work runs. The loop skips finished and empty lists: with 2, 0 and 1
    // clips, three calls load one clip each and the fourth returns false.
    while (tag != clipPool.end() && clip >= tag->second.size()) {
      ++tag;
      clip = 0;
    }
    if (tag == clipPool.end()) return false;
    tag->second[clip++].LoadSamples();
    return true;
  });
}

void SoundManager::OnFirstRun() { soundOn = SaveSystem<bool>::Load("sound", true); }

void SoundManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void SoundManager::Play(std::string_view tag) {
  if (!soundOn) return;
  auto clips = clipPool.find(tag);
  if (clips == clipPool.end()) return;
  RequestCounts& counts = requestCounts_[clips->first];
  ++counts.asked;
  if (!TakeThrottle(tag)) {
    const bool own = ownThrottles_.count(tag) != 0;
    // A sound with its own throttle can only have been blocked by itself. The shared holder is
    // still null if no sound here has taken that throttle yet, and the refusal is then not
    // counted.
    if (own || throttleHolder_) ++counts.refusedBy[own ? clips->first : *throttleHolder_];
    return;
  }
  // The throttle is held from here on, even if no clip or source is found; such a request counts
  // as asked, but neither played nor refused.
  if (!ownThrottles_.count(tag)) throttleHolder_ = &clips->first;
  if (clips->second.empty()) return;
  int i = world().random().Range(0, int(clips->second.size()));
  auto source = sourcePool.find(tag);
  if (source == sourcePool.end() || !source->second) return;
  source->second->PlayOneShot(clips->second[size_t(i)], 1.0f);
  ++counts.played;
}

void SoundManager::PlaySoon(std::string_view tag) {
  if (!soundOn || clipPool.find(tag) == clipPool.end()) return;
  // A free throttle is not enough: with others waiting, playing now would overtake them.
  if (pendingCount_ == 0 && ThrottleFree(tag)) {
    Play(tag);
    return;
  }
  if (pendingCount_ == kMaxPending) {
    // Swapping moves the oldest to the last slot, where the new tag overwrites it: a b c d becomes
    // b c d a, then b c d e.
    for (size_t i = 1; i < kMaxPending; ++i) pending_[i - 1].swap(pending_[i]);
    --pendingCount_;
  }
  pending_[pendingCount_++].assign(tag);
}

// Only looks, without taking the throttle, so that waiting requests are not counted as refused on
// every frame.
bool SoundManager::ThrottleFree(std::string_view tag) const {
  auto own = ownThrottles_.find(tag);
  return (own == ownThrottles_.end() ? SoundOverlapBlocker::_timer : own->second) <= 0;
}

bool SoundManager::TakeThrottle(std::string_view tag) {
  auto own = ownThrottles_.find(tag);
  if (own == ownThrottles_.end()) return SoundOverlapBlocker::IsAvailableToPlayImpactSound();
  if (own->second > 0) return false;
  own->second = SoundOverlapBlocker::_minDelay;
  return true;
}

void SoundManager::OnFrame() {
  const float dt = world().time().deltaTime;
  for (auto& [tag, timer] : ownThrottles_)
    if (timer >= 0) timer -= dt;
  // The queue waits in order: a moment's sound does not jump ahead of an earlier one.
  if (pendingCount_ == 0 || !ThrottleFree(pending_[0])) return;
  // Play gets a view of the first slot's text, so the shift must come after it. With the sound
  // switched off Play does nothing, but the entry is still removed.
  Play(pending_[0]);
  for (size_t i = 1; i < pendingCount_; ++i) pending_[i - 1].swap(pending_[i]);
  --pendingCount_;
}

void SoundManager::SoundOnOff(bool onOff) {
  soundOn = onOff;
  SaveSystem<bool>::Save("sound", onOff);
}

}  // namespace game
