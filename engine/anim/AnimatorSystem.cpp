#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
  world_.AddHook(Stage::Animation, this);
}

AnimatorSystem::~AnimatorSystem() { world_.RemoveHook(this); }

void AnimatorSystem::MakeRoomForAnimator() {
  // Taken in doublings as animators are attached (loads), so going live in play never grows it.
  if (animators_.capacity() < ++existing_) animators_.reserve(std::max(existing_, 2 * animators_.capacity()));
}

void AnimatorSystem::Add(Animator* a) { animators_.push_back(a); }

void AnimatorSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  if (ticking_) {
    *it = nullptr;  // an event handler switched an animator off mid-step: compact afterwards
    removed_ = true;
  } else {
    animators_.erase(it);
  }
}

size_t AnimatorSystem::count() const {
  return size_t(std::count_if(animators_.begin(), animators_.end(),
                              [](const Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::RunStage(Stage stage) {
  if (stage != Stage::Animation) return;
  const float dt = world_.time().deltaTime;
  ticking_ = true;
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Advance(dt);
  ticking_ = false;
  if (removed_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    removed_ = false;
  }
}

}  // namespace eng
