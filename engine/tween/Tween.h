#pragma once
// Tweens: values that move over time towards a goal, ticked once a frame by the world's
// TweenSystem (after routines, before animation) on scaled game time, so they stop while the
// time scale is 0.
//
// Every tween names an owner object; once that object is destroyed the tween stops touching
// it, and its completion callback never runs. Tweens on inactive objects keep running.
// Start values are read when the tween actually starts (after its delay), so a tween started
// from another tween's completion picks up where that one left the target.
// A tween that names no easing uses kDefaultEasing (OutQuad).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/core/Handle.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenText.h"

namespace eng {

class GameObject;
class Rigidbody;
class Transform;
class TweenSystem;
class World;

// How a rotation tween travels to its Euler goal.
enum class RotateMode {
  Fast,           // the shortest way between the two orientations (never more than 180 degrees)
  FastBeyond360,  // straight through the Euler difference: (0,0,0) to (720,0,0) spins twice
};

enum class LoopType {
  Restart,  // each pass starts again from the start value
  Yoyo,     // every second pass runs backwards
};

// A reference to one tween. Copyable and cheap; it stays safe to use after the tween has
// ended or been killed (then every call does nothing and IsActive() is false), but not after
// its world is gone. Delay, speed-based and relative count only before the tween starts.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  TweenHandle& SetEase(Easing easing);
  // Seconds of game time before the tween starts (and reads its start value).
  TweenHandle& SetDelay(float seconds);
  // The duration argument is a speed instead: units per second for moves and scales, degrees
  // per second for rotations, value units per second for floats. The duration is worked out
  // from the distance when the tween starts.
  TweenHandle& SetSpeedBased(bool speedBased = true);
  // The goal is an offset from the start value rather than an absolute value.
  TweenHandle& SetRelative(bool relative = true);
  // loops: total passes, -1 for endless. OnComplete runs after the last pass.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs on real (unscaled) time, ignoring the time scale.
  TweenHandle& SetUnscaledTime(bool unscaled = true);
  // Runs once when the tween reaches its end (or is killed with complete = true), and only if
  // the owner object still exists. Replaces an earlier callback.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Groups the tween under another key for KillTweensOf (default: the tweened thing itself).
  TweenHandle& SetTarget(const void* key);

  // Ends the tween. complete = true first jumps it to its end value and runs OnComplete.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  // Alive (not yet ended or killed); a paused tween is still active.
  bool IsActive() const;
  bool IsPlaying() const;  // active, not paused
  // 0..1 progress of the current pass (0 while delayed); 0 when not active.
  float progress() const;

  bool operator==(const TweenHandle&) const = default;

 private:
  TweenSystem* system_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// --- Transforms -------------------------------------------------------------------------
TweenHandle DoMove(Transform& t, Vec3 to, float duration);
TweenHandle DoMoveX(Transform& t, float to, float duration);
TweenHandle DoMoveY(Transform& t, float to, float duration);
TweenHandle DoMoveZ(Transform& t, float to, float duration);
TweenHandle DoLocalMove(Transform& t, Vec3 to, float duration);
TweenHandle DoLocalMoveX(Transform& t, float to, float duration);
TweenHandle DoLocalMoveY(Transform& t, float to, float duration);
TweenHandle DoLocalMoveZ(Transform& t, float to, float duration);
// Moves the world (or local) position by `by` over the duration by adding each frame's share,
// so several of these on one target add up, and they mix with anything else moving it.
TweenHandle DoBlendableMoveBy(Transform& t, Vec3 by, float duration);
TweenHandle DoBlendableLocalMoveBy(Transform& t, Vec3 by, float duration);

// Euler goals in degrees (Z, then X, then Y, as Quat::Euler).
TweenHandle DoRotate(Transform& t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DoLocalRotate(Transform& t, Vec3 euler, float duration,
                          RotateMode mode = RotateMode::Fast);
// To an orientation, the shortest way.
TweenHandle DoRotate(Transform& t, Quat to, float duration);
TweenHandle DoLocalRotate(Transform& t, Quat to, float duration);

// Local scale.
TweenHandle DoScale(Transform& t, Vec3 to, float duration);
TweenHandle DoScale(Transform& t, float to, float duration);
// Sets the scale to `from` at once and grows (or shrinks) back to the scale it had.
TweenHandle DoScaleFrom(Transform& t, Vec3 from, float duration);

// A jump to a world position: the straight path plus `jumps` arcs of `height` (world up).
TweenHandle DoJump(Transform& t, Vec3 to, float height, int jumps, float duration);

// --- Other targets ------------------------------------------------------------------------
// The body's X position through Rigidbody::MovePosition (Y and Z left as they are each frame).
TweenHandle DoRigidbodyMoveX(Rigidbody& body, float to, float duration);

// A number handed to `setter` each frame, `from` to `to`. With no owner it runs in the current
// world until done; with an owner it stops when the owner is destroyed and KillTweensOf(&owner)
// finds it. Also the game's timer:
// DoFloat(0, 0, 0.1f, [](float) {}).OnComplete(...).
TweenHandle DoFloat(float from, float to, float duration, std::function<void(float)> setter);
TweenHandle DoFloat(GameObject& owner, float from, float to, float duration,
                    std::function<void(float)> setter);

// Text alpha and characters; any component with GetText/SetText and a `color` works (UIText,
// Text3D), or a hand-made TextTarget.
TweenHandle DoFade(const TextTarget& text, float to, float duration);
// Sets the text through its setter each frame (a text longer than the string's small buffer
// costs an allocation per frame while it runs).
// Reveals `to` character by character over the duration (rich-text tags such as <color=#f00>
// are copied whole and count as no characters). Without scramble the old text's tail shows
// after the revealed part; with ScrambleMode::Numerals the unrevealed places show random digits.
TweenHandle DoText(const TextTarget& text, std::string to, float duration,
                   ScrambleMode scramble = ScrambleMode::None);

template <class T>
  requires TextComponent<T>
TweenHandle DoFade(T& text, float to, float duration) {
  return DoFade(MakeTextTarget(text), to, duration);
}
template <class T>
  requires TextComponent<T>
TweenHandle DoText(T& text, std::string to, float duration,
                   ScrambleMode scramble = ScrambleMode::None) {
  return DoText(MakeTextTarget(text), std::move(to), duration, scramble);
}

// --- Killing ------------------------------------------------------------------------------
// Ends every tween of a target (the transform, body or text component it was made for, the
// owner of a float, or the key given with SetTarget). complete = true jumps each to its end and runs its callback.
// Returns how many were ended.
int KillTweensOf(const void* target, bool complete = false);
// In the target's own world; the pointer form works in the current world.
int KillTweensOf(Transform& t, bool complete = false);
int KillTweensOf(Rigidbody& b, bool complete = false);
// Tweens running (or delayed, or paused) in the current world.
int ActiveTweenCount();

}  // namespace eng
