#pragma once
// A tween set up in content and played on demand (an obstacle button starts its obstacle's
// move, for example). Content fields:
//   "kind": "Move" | "LocalMove" | "Rotate" | "LocalRotate" | "Scale"
//   "target": the transform to animate (path; default: this object's own)
//   "to": goal (position, Euler degrees or scale); "relative": "to" is an offset from the start
//   "duration" (or a speed with "speedBased"), "delay", "ease" (an Easing name),
//   "loops" (total passes, -1 endless), "loopType": "Restart" | "Yoyo",
//   "rotateMode": "Fast" | "FastBeyond360", "autoplay": start at first run.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace eng {

class Transform;

class TweenAnimation : public Component {
  ENG_REFLECT(TweenAnimation);

 public:
  enum class Kind { Move, LocalMove, Rotate, LocalRotate, Scale };

  Kind kind = Kind::Move;
  Transform* target = nullptr;
  Vec3 to{};
  bool relative = false;
  float duration = 1;
  bool speedBased = false;
  float delay = 0;
  Easing ease = kDefaultEasing;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  bool autoplay = false;

  // Starts the animation from wherever the target is; resumes it when paused; does nothing
  // while it runs or once it has finished (Restart plays it again).
  void Play();
  // Puts the target back where the first play started and plays from there.
  void Restart();
  void Pause();
  // Ends it; complete = true jumps to the goal first.
  void Kill(bool complete = false);
  bool IsPlaying() const { return tween_.IsPlaying(); }
  bool hasFinished() const { return finished_; }
  TweenHandle tween() const { return tween_; }

  void OnFirstRun() override;
  void OnDestroyed() override;

 private:
  Transform& targetTransform() const;
  void Start();
  void Capture();
  void RestoreStart();

  TweenHandle tween_;
  bool finished_ = false;
  bool captured_ = false;
  Vec3 startPosition_{};
  Vec3 startLocalPosition_{};
  Quat startRotation_{};
  Quat startLocalRotation_{};
  Vec3 startScale_{1, 1, 1};
};

}  // namespace eng
