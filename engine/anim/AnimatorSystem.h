#pragma once
#include <vector>

#include "engine/core/World.h"

namespace eng {

class Animator;

// Steps every active animator of a world once a frame at Stage::Animation.
class AnimatorSystem : public Service, public StageHook {
 public:
  explicit AnimatorSystem(World& world);
  ~AnimatorSystem() override;
  void RunStage(Stage stage) override;

  void MakeRoomForAnimator();  // one more exists (called when one is attached)
  void AnimatorGone() { --existing_; }
  void Add(Animator* a);
  void Remove(Animator* a);
  size_t count() const;

 private:
  World& world_;
  std::vector<Animator*> animators_;
  size_t existing_ = 0;  // ever attached: at most this many live
  bool ticking_ = false;
  bool removed_ = false;
};

}  // namespace eng
