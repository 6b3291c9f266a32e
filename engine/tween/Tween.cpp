/*
 * Creates tweens in a world's TweenSystem and adjusts them through handles. Each Do function finds
 * the system, has it create a record under an owner and a key, fills in the goal and duration, and
 * returns the handle. A handle holds no tween state: its methods look the record up again by index
 * and generation, and do nothing when the lookup fails. The stepping itself is the system's work;
 * here only DoScaleFrom changes a target directly.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

namespace {

TweenSystem& SystemOf(GameObject& owner) { return owner.world().Get<TweenSystem>(); }

// Create fills the handle and returns the record to complete. The transform's address is the key,
// the same one KillTweensOf(Transform&) passes. In `mask`, 1 is X, 2 is Y and 4 is Z, so the
// default 7 means all three; DoMoveY to 5 stores goal {0, 5, 0} with mask 2, where the zeros are
// only filler.
TweenHandle TransformTween(TweenKind kind, Transform& t, Vec3 goal, float duration,
                           uint8_t mask = 7) {
  TweenHandle h;
  TweenRecord& r = SystemOf(t.gameObject()).Create(kind, &t.gameObject(), &t, h);
  r.target = &t;
  r.goal = goal;
  r.axisMask = mask;
  r.duration = duration;
  return h;
}

// Differs from TransformTween in that the goal is an orientation and goes into qGoal; `goal` is
// left as Create made it.
TweenHandle RotationTween(TweenKind kind, Transform& t, Quat goal, float duration) {
  TweenHandle h;
  TweenRecord& r = SystemOf(t.gameObject()).Create(kind, &t.gameObject(), &t, h);
  r.target = &t;
  r.qGoal = goal;
  r.duration = duration;
  return h;
}

}  // namespace

// --- Handle ---------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Easing easing) {
  // A default-made handle has no system, hence the null test before the lookup. The ease may be
  // changed while the tween runs, unlike the settings guarded by `started` below.
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) r->ease = easing;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  auto* r = system_ ? system_->Get(index_, generation_) : nullptr;
  // Negative delays and NaN both become 0, since neither is greater than 0.
  if (r && !r->started) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
  auto* r = system_ ? system_->Get(index_, generation_) : nullptr;
  // Refused after the start because by then the duration has been worked out from the distance.
  if (r && !r->started) r->speedBased = speedBased;
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  auto* r = system_ ? system_->Get(index_, generation_) : nullptr;
  if (r && !r->started) r->relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) {
    // The record holds -1 or a count of at least 1: -3 becomes -1, 0 becomes 1, 5 stays 5.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) r->unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr)
    r->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* key) {
  // The key is changed through the system, not by writing to the record as the other setters do.
  // From then on KillTweensOf needs the new key to find this tween.
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) system_->SetKey(*r, key);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) system_->Kill(*r, complete);
}

void TweenHandle::Pause() {
  // Only a flag: the record stays alive, so the handle remains valid and IsActive still says true.
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) r->paused = true;
}

void TweenHandle::Play() {
  if (auto* r = system_ ? system_->Get(index_, generation_) : nullptr) r->paused = false;
}

bool TweenHandle::IsActive() const {
  return system_ && system_->Get(index_, generation_) != nullptr;
}

bool TweenHandle::IsPlaying() const {
  const TweenRecord* r = system_ ? system_->Get(index_, generation_) : nullptr;
  return r && !r->paused;
}

float TweenHandle::progress() const {
  const TweenRecord* r = system_ ? system_->Get(index_, generation_) : nullptr;
  // The duration test also keeps the division below from dividing by zero.
  if (!r || !r->started || r->duration <= 0) return 0;
  float pass = r->elapsed / r->duration;
  // Drops the finished passes: 2.5 s into passes of 1 s gives 0.5. Exactly at the end of a pass
  // the result is 0, not 1.
  return pass - float(int64_t(pass));
}

// --- Transforms -----------------------------------------------------------------------------

TweenHandle DoMove(Transform& t, Vec3 to, float d) { return TransformTween(TweenKind::Move, t, to, d); }
TweenHandle DoMoveX(Transform& t, float to, float d) {
  return TransformTween(TweenKind::Move, t, {to, 0, 0}, d, 1);
}
TweenHandle DoMoveY(Transform& t, float to, float d) {
  return TransformTween(TweenKind::Move, t, {0, to, 0}, d, 2);
}
TweenHandle DoMoveZ(Transform& t, float to, float d) {
  return TransformTween(TweenKind::Move, t, {0, 0, to}, d, 4);
}
TweenHandle DoLocalMove(Transform& t, Vec3 to, float d) {
  return TransformTween(TweenKind::LocalMove, t, to, d);
}
TweenHandle DoLocalMoveX(Transform& t, float to, float d) {
  return TransformTween(TweenKind::LocalMove, t, {to, 0, 0}, d, 1);
}
TweenHandle DoLocalMoveY(Transform& t, float to, float d) {
  return TransformTween(TweenKind::LocalMove, t, {0, to, 0}, d, 2);
}
TweenHandle DoLocalMoveZ(Transform& t, float to, float d) {
  return TransformTween(TweenKind::LocalMove, t, {0, 0, to}, d, 4);
}
TweenHandle DoBlendableMoveBy(Transform& t, Vec3 by, float d) {
  // `by` travels in the goal field, but for the blend kinds it is an offset, not a place to arrive
  // at.
  return TransformTween(TweenKind::BlendMove, t, by, d);
}
TweenHandle DoBlendableLocalMoveBy(Transform& t, Vec3 by, float d) {
  return TransformTween(TweenKind::BlendLocalMove, t, by, d);
}

TweenHandle DoRotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
  // The Euler angles must stay angles here: as a quaternion, (0, 0, 720) is the same orientation
  // as no rotation, and the two spins would be lost. Fast converts first, so only the final
  // orientation counts.
  if (mode == RotateMode::FastBeyond360) return TransformTween(TweenKind::RotateEuler, t, euler, d);
  return RotationTween(TweenKind::Rotate, t, Quat::Euler(euler), d);
}
TweenHandle DoLocalRotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
  if (mode == RotateMode::FastBeyond360)
    return TransformTween(TweenKind::LocalRotateEuler, t, euler, d);
  return RotationTween(TweenKind::LocalRotate, t, Quat::Euler(euler), d);
}
TweenHandle DoRotate(Transform& t, Quat to, float d) {
  return RotationTween(TweenKind::Rotate, t, to, d);
}
TweenHandle DoLocalRotate(Transform& t, Quat to, float d) {
  return RotationTween(TweenKind::LocalRotate, t, to, d);
}

TweenHandle DoScale(Transform& t, Vec3 to, float d) { return TransformTween(TweenKind::Scale, t, to, d); }
TweenHandle DoScale(Transform& t, float to, float d) {
  return TransformTween(TweenKind::Scale, t, {to, to, to}, d);
}
TweenHandle DoScaleFrom(Transform& t, Vec3 from, float d) {
  // Set at once so the target never shows its end scale for a frame first.
  const Vec3 goal = t.localScale();
  // The old scale has to be read before this line overwrites it. The tween reads its start value
  // when it starts, so it finds `from` there, even after a delay.
  t.SetLocalScale(from);
  return TransformTween(TweenKind::Scale, t, goal, d);
}

TweenHandle DoJump(Transform& t, Vec3 to, float height, int jumps, float d) {
  TweenHandle h;
  TweenRecord& r = SystemOf(t.gameObject()).Create(TweenKind::Jump, &t.gameObject(), &t, h);
  r.target = &t;
  r.goal = to;
  r.duration = d;
  r.height = height;
  // At least one arc: 0 or -2 counts as 1.
  r.jumps = jumps < 1 ? 1 : jumps;
  return h;
}

// --- Other targets --------------------------------------------------------------------------

TweenHandle DoRigidbodyMoveX(Rigidbody& body, float to, float d) {
  TweenHandle h;
  TweenRecord& r =
      SystemOf(body.gameObject()).Create(TweenKind::RigidbodyX, &body.gameObject(), &body, h);
  // The key is the body and not its transform, so killing the transform's tweens leaves this one
  // running.
  r.target = &body;
  r.goal = {to, 0, 0};
  r.duration = d;
  return h;
}

namespace {

// There is no target to read a start value from, so `from` is stored now. The owner doubles as the
// key; without one both are null, and SetTarget is the way to make the tween findable by key.
TweenHandle FloatTween(World& world, GameObject* owner, float from, float to, float d,
                       std::function<void(float)> setter) {
  TweenHandle h;
  TweenRecord& r = world.Get<TweenSystem>().Create(TweenKind::Float, owner, owner, h);
  r.from = {from, 0, 0};
  r.goal = {to, 0, 0};
  r.duration = d;
  r.setter = std::move(setter);
  return h;
}

}  // namespace

TweenHandle DoFloat(float from, float to, float d, std::function<void(float)> setter) {
  World* world = World::Current();
  if (!world) {
    Log("Tween: a float tween needs a world; none exists");
    // The empty handle accepts chained setters and ignores them, so an OnComplete added to it
    // never runs.
    return {};
  }
  return FloatTween(*world, nullptr, from, to, d, std::move(setter));
}

TweenHandle DoFloat(GameObject& owner, float from, float to, float d,
                    std::function<void(float)> setter) {
  return FloatTween(owner.world(), &owner, from, to, d, std::move(setter));
}

namespace {

// Returns null and leaves `h` empty when there is no owner; callers must test the result before
// touching the record. The text state is allocated separately, just for the text kinds, and the
// record owns it.
TweenRecord* TextTween(TweenKind kind, const TextTarget& text, float d, TweenHandle& h) {
  if (!text.owner) {
    Log("Tween: a text tween needs the text's object; none was given");
    return nullptr;
  }
  TweenRecord& r = SystemOf(*text.owner).Create(kind, text.owner, text.key, h);
  r.text = std::make_unique<TweenTextState>();
  r.text->target = text;
  r.duration = d;
  return &r;
}

}  // namespace

TweenHandle DoFade(const TextTarget& text, float to, float d) {
  TweenHandle h;
  // The target alpha sits in the goal's x, as a float tween's value does.
  if (TweenRecord* r = TextTween(TweenKind::Fade, text, d, h)) r->goal = {to, 0, 0};
  return h;
}

TweenHandle DoText(const TextTarget& text, std::string to, float d, ScrambleMode scramble) {
  TweenHandle h;
  if (TweenRecord* r = TextTween(TweenKind::Text, text, d, h)) {
    r->text->to = std::move(to);
    r->text->scramble = scramble;
  }
  return h;
}

// --- Killing --------------------------------------------------------------------------------

int KillTweensOf(const void* target, bool complete) {
  World* world = World::Current();
  // Searches the current world only, because a bare pointer does not tell which world its target
  // belongs to. Without a world the count is 0.
  return world ? world->Get<TweenSystem>().KillTweensOf(target, complete) : 0;
}

int KillTweensOf(Transform& t, bool complete) {
  // `&t` has to be the very address TransformTween gave as the key.
  return t.gameObject().world().Get<TweenSystem>().KillTweensOf(&t, complete);
}

int KillTweensOf(Rigidbody& b, bool complete) {
  return b.gameObject().world().Get<TweenSystem>().KillTweensOf(&b, complete);
}

int ActiveTweenCount() {
  World* world = World::Current();
  return world ? world->Get<TweenSystem>().activeCount() : 0;
}

}  // namespace eng
