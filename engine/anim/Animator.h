#pragma once
// Plays an AnimatorController on this object's child transforms. Ticked by the world's
// AnimatorSystem (Stage::Animation) on scaled game time while the object is active.
//
// Each layer runs one state at a time; its clip's curves are blended over the layers below by
// the layer's weight (layer 0 usually at 1). Clip events call a method by name on this object
// (GameObject::SendMessage), exactly once per pass of the clip, also when one long frame
// covers several passes; a layer at weight 0 raises no events (its clock still runs).
// A state plays at animator speed x state speed x its speed parameter (if any); a negative
// product holds the state still.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {

class Animator : public Component {
  ENG_REFLECT(Animator);

 public:
  // Content fields: "controller" (resources path, e.g. "Animations/Player"), "speed".
  std::string controller;
  float speed = 1;

  // Replaces the controller (tests, code-made animators); parameters and layers start afresh.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controllerData() const;

  // Unknown names (or the wrong type) log one error line and change nothing / return the default.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  int layerCount() const;
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1
  float GetLayerWeight(int layer) const;

  // Jumps to a state at once (no transition), from `normalizedTime` of its clip. layer -1:
  // the first layer that has a state of that name.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  // Name of the state a layer is in ("" when there is none).
  std::string_view currentState(int layer) const;
  // Seconds into the current state's clip pass.
  float stateTime(int layer) const;

  // One step of `dt` seconds (already scaled by the world's time scale).
  void Advance(float dt);

  void OnCreated() override;
  void OnAttached() override;
  void OnDetached() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  static constexpr size_t kMaxCachedTargets_ = 8;
  struct LayerState {
    int state = -1;
    float time = 0;
    bool finished = false;  // a non-looping clip that has reached its end
    float weight = 1;
    double played = 0;     // clip passes played since the state was entered
    uint32_t entries = 0;  // counts state changes, so an event that changes state is seen
    // The transforms the clip's curves move, found by path once when the clip starts (the
    // first kMaxCachedTargets_ curves; any further ones are found each frame). A target that
    // is destroyed is looked for again.
    const AnimationClip* targetsOf = nullptr;
    GameObject* targets[kMaxCachedTargets_] = {};
    ObjectId targetIds[kMaxCachedTargets_] = {};
    uint64_t targetsEpoch = ~uint64_t(0);  // the world's destroy count when last checked
  };
  Transform* CurveTarget(LayerState& l, size_t curve, const AnimationCurve& c);

  bool EnsureController() const;
  void Reset();
  void Transitions(int layer);
  void Enter(int layer, int state, float time);
  void AdvanceLayer(int layer, float dt);
  void ApplyPose();
  int ParameterIndex(std::string_view name, int type) const;

  mutable std::shared_ptr<const AnimatorController> data_;
  mutable bool loadTried_ = false;
  mutable std::vector<bool> bools_;
  mutable std::vector<float> floats_;
  mutable std::vector<LayerState> layers_;
  bool registered_ = false;
  bool warnedReceiver_ = false;
  bool warnedPath_ = false;
};

}  // namespace eng
