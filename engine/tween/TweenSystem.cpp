#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Rich-text tags are copied whole and take no place in the reveal.
bool TagAt(const std::string& s, size_t i, size_t& end) {
  if (s[i] != '<') return false;
  size_t close = s.find('>', i + 1);
  if (close == std::string::npos) return false;
  end = close + 1;
  return true;
}

// One visible character: a whole UTF-8 sequence.
size_t CharEnd(const std::string& s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j;
}

int VisibleLength(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t end;
    if (TagAt(s, i, end)) {
      i = end;
      continue;
    }
    i = CharEnd(s, i);
    ++n;
  }
  return n;
}

Vec3 Masked(Vec3 current, Vec3 value, uint8_t mask) {
  if (mask & 1) current.x = value.x;
  if (mask & 2) current.y = value.y;
  if (mask & 4) current.z = value.z;
  return current;
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {
  active_.reserve(256);
  ending_.reserve(64);
  world_.AddHook(Stage::Tweens, this);
}

TweenSystem::~TweenSystem() { world_.RemoveHook(this); }

void TweenSystem::RunStage(Stage stage) {
  if (stage != Stage::Tweens) return;
  Advance(world_.time().deltaTime, world_.time().unscaledDeltaTime);
}

void TweenSystem::Reserve(size_t records) {
  if (records <= records_.size()) return;
  const size_t first = records_.size();
  records_.resize(records);
  for (size_t i = first; i < records; ++i) records_[i].index = uint32_t(i);
  // Handed out lowest index first, as the records made on demand are.
  std::vector<uint32_t> fresh;
  fresh.reserve(records - first);
  for (size_t i = records; i-- > first;) fresh.push_back(uint32_t(i));
  free_.insert(free_.begin(), fresh.begin(), fresh.end());
  active_.reserve(records);
  ending_.reserve(records);
  keys_.Reserve(records);
  killing_.reserve(records);
}

TweenRecord& TweenSystem::Create(TweenKind kind, GameObject* owner, const void* key,
                                 TweenHandle& handle) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    keys_.Reserve(records_.size());
  }
  TweenRecord& r = records_[index];
  const uint32_t generation = r.generation;
  r = TweenRecord{};
  r.generation = generation;
  r.index = index;
  r.alive = true;
  r.kind = kind;
  r.key = key;
  r.createdSeq = createdCount_++;
  keys_.Add(index, key, r.createdSeq);
  r.owner = owner;
  active_.push_back(index);
  peakActive_ = std::max(peakActive_, active_.size());
  handle = TweenHandle(this, index, generation);
  return r;
}

TweenRecord* TweenSystem::Get(uint32_t index, uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  TweenRecord& r = records_[index];
  return (r.alive && r.generation == generation) ? &r : nullptr;
}

const TweenRecord* TweenSystem::Get(uint32_t index, uint32_t generation) const {
  if (index >= records_.size()) return nullptr;
  const TweenRecord& r = records_[index];
  return (r.alive && r.generation == generation) ? &r : nullptr;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (uint32_t i : active_)
    if (records_[i].alive) ++n;
  return n;
}

bool TweenSystem::OwnerGone(const TweenRecord& r) const {
  return r.owner.IsGone();
}

uint32_t TweenSystem::NextRandom() {
  // xorshift32: scramble digits must not draw from the game's own random sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return rng_;
}

void TweenSystem::Advance(float scaledDt, float unscaledDt) {
  Compact();
  // Tweens made by callbacks during this tick wait for the next one.
  const size_t count = active_.size();
  ++walking_;
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = records_[active_[i]];
    if (!r.alive || r.paused) continue;
    if (OwnerGone(r)) {
      End(r);
      continue;
    }
    Tick(r, r.unscaled ? unscaledDt : scaledDt);
  }
  --walking_;
  Compact();
}

void TweenSystem::Tick(TweenRecord& r, float dt) {
  if (!(dt > 0)) dt = 0;
  if (r.delay > 0) {
    r.delay -= dt;
    if (r.delay > 0) return;
    dt = -r.delay;  // the part of the frame after the delay ran out
    r.delay = 0;
  }
  if (!r.started) StartUp(r);
  r.elapsed += dt;
  if (r.duration <= 0) {
    Finish(r);
    return;
  }
  const float total = r.loops < 0 ? INFINITY : r.duration * float(r.loops);
  if (r.elapsed >= total) {
    Finish(r);
    return;
  }
  float passes = std::floor(r.elapsed / r.duration);
  float t = (r.elapsed - passes * r.duration) / r.duration;
  const bool backwards = r.loopType == LoopType::Yoyo && (int64_t(passes) & 1);
  if (backwards) t = 1 - t;
  if (r.kind == TweenKind::BlendMove || r.kind == TweenKind::BlendLocalMove) {
    // A blendable move keeps going pass after pass (each adds its offset once more), or with
    // yoyo goes back; either way only the change since the last frame is applied.
    const int64_t pass = int64_t(passes);
    float progress = Ease(r.ease, t);
    if (r.loopType == LoopType::Yoyo) {
      // Even passes go out, odd ones come back: progress is simply the eased position.
    } else {
      progress += float(pass);
    }
    Apply(r, progress);
    return;
  }
  Apply(r, Ease(r.ease, t));
}

void TweenSystem::StartUp(TweenRecord& r) {
  r.started = true;
  auto* tr = static_cast<Transform*>(r.target);
  float distance = 0;
  switch (r.kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Jump: {
      r.from = r.kind == TweenKind::LocalMove ? tr->localPosition() : tr->position();
      Vec3 goal = r.relative ? r.from + r.goal : Masked(r.from, r.goal, r.axisMask);
      r.to = Masked(r.from, goal, r.axisMask);
      distance = Distance(r.from, r.to);
      break;
    }
    case TweenKind::BlendMove:
    case TweenKind::BlendLocalMove:
      r.to = r.goal;  // an offset by nature
      distance = Length(r.goal);
      break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      r.qFrom = r.kind == TweenKind::LocalRotate ? tr->localRotation() : tr->rotation();
      r.qTo = r.relative ? r.qFrom * r.qGoal : r.qGoal;
      distance = Angle(r.qFrom, r.qTo);
      break;
    }
    case TweenKind::RotateEuler:
    case TweenKind::LocalRotateEuler: {
      r.from = r.kind == TweenKind::LocalRotateEuler ? tr->localEulerAngles() : tr->eulerAngles();
      r.to = r.relative ? r.from + r.goal : r.goal;
      Vec3 d = r.to - r.from;
      distance = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
      break;
    }
    case TweenKind::Scale:
      r.from = tr->localScale();
      r.to = r.relative ? r.from + r.goal : r.goal;
      distance = Distance(r.from, r.to);
      break;
    case TweenKind::RigidbodyX: {
      auto* body = static_cast<Rigidbody*>(r.target);
      r.from.x = body->position().x;
      r.to.x = r.relative ? r.from.x + r.goal.x : r.goal.x;
      distance = std::fabs(r.to.x - r.from.x);
      break;
    }
    case TweenKind::Float:
      r.to.x = r.relative ? r.from.x + r.goal.x : r.goal.x;
      distance = std::fabs(r.to.x - r.from.x);
      break;
    case TweenKind::Fade:
      r.from.x = r.text->target.getAlpha ? r.text->target.getAlpha() : 1.0f;
      r.to.x = r.relative ? r.from.x + r.goal.x : r.goal.x;
      distance = std::fabs(r.to.x - r.from.x);
      break;
    case TweenKind::Text:
      r.text->from = r.text->target.getText ? r.text->target.getText() : std::string();
      distance = float(VisibleLength(r.text->to));
      break;
  }
  if (r.speedBased) {
    const float speed = r.duration;
    if (!(speed > 0) || !std::isfinite(speed)) {
      Logf("Tween: speed %g is not a positive number; the tween ends at once", double(speed));
      r.duration = 0;
    } else {
      r.duration = distance / speed;
    }
  }
  if (!std::isfinite(r.duration)) {
    Logf("Tween: duration %g is not a number; the tween ends at once", double(r.duration));
    r.duration = 0;
  }
}

void TweenSystem::Apply(TweenRecord& r, float e) {
  auto* tr = static_cast<Transform*>(r.target);
  switch (r.kind) {
    case TweenKind::Move:
      // All three axes: the current world position (a walk up the parents) is not needed.
      if (r.axisMask == 7) tr->SetPosition(Lerp(r.from, r.to, e));
      else tr->SetPosition(Masked(tr->position(), Lerp(r.from, r.to, e), r.axisMask));
      break;
    case TweenKind::LocalMove:
      tr->SetLocalPosition(Masked(tr->localPosition(), Lerp(r.from, r.to, e), r.axisMask));
      break;
    case TweenKind::BlendMove:
    case TweenKind::BlendLocalMove: {
      const Vec3 step = r.to * (e - r.blendDone);
      r.blendDone = e;
      if (r.kind == TweenKind::BlendMove)
        tr->SetPosition(tr->position() + step);
      else
        tr->SetLocalPosition(tr->localPosition() + step);
      break;
    }
    case TweenKind::Rotate:
      tr->SetRotation(Slerp(r.qFrom, r.qTo, e));
      break;
    case TweenKind::LocalRotate:
      tr->SetLocalRotation(Slerp(r.qFrom, r.qTo, e));
      break;
    case TweenKind::RotateEuler:
      tr->SetEulerAngles(Lerp(r.from, r.to, e));
      break;
    case TweenKind::LocalRotateEuler:
      tr->SetLocalEulerAngles(Lerp(r.from, r.to, e));
      break;
    case TweenKind::Scale:
      tr->SetLocalScale(Lerp(r.from, r.to, e));
      break;
    case TweenKind::Jump: {
      Vec3 p = Lerp(r.from, r.to, e);
      // Arcs follow the eased progress; each jump is a parabola peaking at `height`.
      const float u = Clamp01(e) * float(std::max(1, r.jumps));
      float s = u - std::floor(u);
      if (u >= float(std::max(1, r.jumps))) s = 0;
      p.y += r.height * 4.0f * s * (1.0f - s);
      tr->SetPosition(p);
      break;
    }
    case TweenKind::RigidbodyX: {
      auto* body = static_cast<Rigidbody*>(r.target);
      Vec3 p = body->position();
      p.x = Lerp(r.from.x, r.to.x, e);
      body->MovePosition(p);
      break;
    }
    case TweenKind::Float:
      if (r.setter) r.setter(Lerp(r.from.x, r.to.x, e));
      break;
    case TweenKind::Fade:
      if (r.text->target.setAlpha) r.text->target.setAlpha(Lerp(r.from.x, r.to.x, e));
      break;
    case TweenKind::Text:
      BuildText(*r.text, e);
      if (r.text->target.setText) r.text->target.setText(r.text->buffer);
      break;
  }
}

void TweenSystem::BuildText(TweenTextState& r, float e) {
  const int endLen = VisibleLength(r.to);
  const float p = Clamp01(e);
  const int shown = std::clamp(int(std::lround(float(endLen) * p)), 0, endLen);
  std::string& out = r.buffer;
  out.clear();
  int visible = 0;
  for (size_t i = 0; i < r.to.size();) {
    size_t end;
    if (TagAt(r.to, i, end)) {
      out.append(r.to, i, end - i);
      i = end;
      continue;
    }
    end = CharEnd(r.to, i);
    if (visible < shown)
      out.append(r.to, i, end - i);
    else if (r.scramble == ScrambleMode::Numerals)
      out.push_back(char('0' + NextRandom() % 10));
    visible++;
    i = end;
  }
  if (r.scramble != ScrambleMode::None) return;
  // The old text's tail stays after the revealed part and shrinks away in proportion.
  const int startLen = VisibleLength(r.from);
  const int remaining = startLen - int(std::lround(float(startLen) * p));
  const int tailEnd = std::min(startLen, shown + remaining);
  visible = 0;
  for (size_t i = 0; i < r.from.size() && visible < tailEnd;) {
    size_t end;
    if (TagAt(r.from, i, end)) {
      if (visible >= shown) out.append(r.from, i, end - i);
      i = end;
      continue;
    }
    end = CharEnd(r.from, i);
    if (visible >= shown) out.append(r.from, i, end - i);
    visible++;
    i = end;
  }
}

void TweenSystem::Finish(TweenRecord& r) {
  // The last pass's end: the goal, or the start for an even number of yoyo passes.
  float e = 1;
  if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) e = 0;
  if (r.kind == TweenKind::BlendMove || r.kind == TweenKind::BlendLocalMove) {
    if (r.loopType == LoopType::Restart && r.loops > 0) e = float(r.loops);
  }
  Apply(r, e);
  std::function<void()> done = std::move(r.onComplete);
  End(r);
  if (done) done();
}

void TweenSystem::End(TweenRecord& r) {
  // The slot goes back to the pool at the next compaction, never while a loop walks the list.
  r.alive = false;
  r.generation++;
  r.onComplete = nullptr;
  keys_.Remove(r.index);
  ending_.push_back(r.index);
}

void TweenSystem::Compact() {
  if (ending_.empty()) return;
  size_t w = 0;
  for (uint32_t idx : active_)
    if (records_[idx].alive) active_[w++] = idx;
  active_.resize(w);
  for (uint32_t idx : ending_) {
    TweenRecord& r = records_[idx];
    r.setter = nullptr;
    r.text.reset();
    free_.push_back(idx);
  }
  ending_.clear();
}

void TweenSystem::Kill(TweenRecord& r, bool complete) {
  if (!r.alive) return;
  if (complete && !OwnerGone(r)) {
    if (!r.started) StartUp(r);
    Finish(r);
    return;
  }
  End(r);
}

int TweenSystem::KillTweensOf(const void* key, bool complete) {
  if (!key) return 0;
  int n = 0;
  // Completion callbacks may start new tweens (or end more of these, or call this again); only
  // those running now are ended, oldest first. The snapshot is this call's part of killing_.
  const size_t from = killing_.size();
  keys_.Collect(key, killing_);
  const size_t to = killing_.size();
  ++walking_;  // the snapshot names records: none may be freed and handed out again meanwhile
  for (size_t i = from; i < to; ++i) {
    TweenRecord& r = records_[killing_[i]];
    if (!r.alive || r.key != key) continue;
    ++n;
    Kill(r, complete);
  }
  killing_.resize(from);
  --walking_;
  // Outside any walk the ended ones leave the list now: many kills and new tweens within one
  // frame (a burst of clicks on one button) would otherwise each walk all the ones before.
  if (walking_ == 0) Compact();
  return n;
}

void TweenSystem::SetKey(TweenRecord& r, const void* key) {
  if (!r.alive) return;
  keys_.Remove(r.index);
  r.key = key;
  keys_.Add(r.index, key, r.createdSeq);
}

}  // namespace eng
