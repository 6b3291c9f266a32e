/*
 * A component that runs one transform tween described by its fields. OnFirstRun plays it if
 * autoplay is set; Play resumes a live tween or starts a new one, and Restart kills the tween,
 * puts the target back and starts over. The first Start captures the target's pose for Restart,
 * and the completion callback sets finished_, which stops Play from running a finished animation
 * again.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(TweenAnimation);

void TweenAnimation::Reflect(TypeBuilder<TweenAnimation>& t) {
  t.Enum("kind", &TweenAnimation::kind, {"Move", "LocalMove", "Rotate", "LocalRotate", "Scale"})
      .Field("target", &TweenAnimation::target)
      .Field("to", &TweenAnimation::to)
      .Field("relative", &TweenAnimation::relative)
      .Field("duration", &TweenAnimation::duration)
      .Field("speedBased", &TweenAnimation::speedBased)
      .Field("delay", &TweenAnimation::delay)
      // Same order as the Easing enumerators.
      .Enum("ease", &TweenAnimation::ease,
            {"Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
             "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart",
             "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc",
             "OutCirc", "InOutCirc", "InBack", "OutBack", "InOutBack", "InElastic",
             "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce"})
      .Field("loops", &TweenAnimation::loops)
      .Enum("loopType", &TweenAnimation::loopType, {"Restart", "Yoyo"})
      .Enum("rotateMode", &TweenAnimation::rotateMode, {"Fast", "FastBeyond360"})
      .Field("autoplay", &TweenAnimation::autoplay)
      .Method("Play", &TweenAnimation::Play)
      .Method("Restart", &TweenAnimation::Restart)
      .Method("Pause", &TweenAnimation::Pause);
}

// Looked up anew on each use, so `target` should not change once a pose is captured: RestoreStart
// would put the old target's pose on the new one.
Transform& TweenAnimation::targetTransform() const { return target ? *target : transform(); }

void TweenAnimation::OnFirstRun() {
  if (autoplay) Play();
}

// The completion callback holds `this`, and the target may belong to another object that lives on,
// so the tween must end with the component. Passing false keeps the callback from running.
void TweenAnimation::OnDestroyed() { tween_.Kill(false); }

void TweenAnimation::Play() {
  // A paused tween is still active, so this resumes it; on a running one it changes nothing.
  if (tween_.IsActive()) {
    tween_.Play();
    return;
  }
  if (finished_) return;
  Start();
}

void TweenAnimation::Restart() {
  // Killed before the pose is restored, and without completing, so the old tween neither jumps to
  // its end nor sets finished_. Restoring first also keeps relative animations from drifting: each
  // restart measures its offset from the same place.
  tween_.Kill(false);
  if (captured_) RestoreStart();
  finished_ = false;
  Start();
}

void TweenAnimation::Pause() { tween_.Pause(); }

// With `complete` a live tween runs its callback, so Play then does nothing until Restart.
void TweenAnimation::Kill(bool complete) { tween_.Kill(complete); }

void TweenAnimation::Capture() {
  Transform& t = targetTransform();
  startPosition_ = t.position();
  startLocalPosition_ = t.localPosition();
  startRotation_ = t.rotation();
  startLocalRotation_ = t.localRotation();
  startScale_ = t.localScale();
  captured_ = true;
}

void TweenAnimation::RestoreStart() {
  Transform& t = targetTransform();
  // Restores just the property this kind animates, leaving other changes to the target alone.
  switch (kind) {
    case Kind::Move: t.SetPosition(startPosition_); break;
    case Kind::LocalMove: t.SetLocalPosition(startLocalPosition_); break;
    case Kind::Rotate: t.SetRotation(startRotation_); break;
    case Kind::LocalRotate: t.SetLocalRotation(startLocalRotation_); break;
    case Kind::Scale: t.SetLocalScale(startScale_); break;
  }
}

void TweenAnimation::Start() {
  // The start is where the target stands when the delay runs out; capturing now is only the
  // place Restart goes back to, which is the same unless something moves it during the delay.
  if (!captured_) Capture();
  Transform& t = targetTransform();
  switch (kind) {
    case Kind::Move: tween_ = DoMove(t, to, duration); break;
    case Kind::LocalMove: tween_ = DoLocalMove(t, to, duration); break;
    case Kind::Rotate: tween_ = DoRotate(t, to, duration, rotateMode); break;
    case Kind::LocalRotate: tween_ = DoLocalRotate(t, to, duration, rotateMode); break;
    case Kind::Scale: tween_ = DoScale(t, to, duration); break;
  }
  // Delay, relative and speed-based are ignored once a tween has started, so they are set right
  // after it is created.
  tween_.SetEase(ease)
      .SetDelay(delay)
      .SetRelative(relative)
      .SetSpeedBased(speedBased)
      .SetLoops(loops, loopType)
      .OnComplete([this] { finished_ = true; });
}

}  // namespace eng
