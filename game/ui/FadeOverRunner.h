#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Text3D;
}

namespace game {

// Makes its meshes see-through while they stand between the camera and the runner, so the
// player never loses sight of the character behind a big smasher it has just thrown: on the
// screen, when the meshes are nearer than the runner and cover part of it, they fade to
// `fadedAlpha` (quickly), and come back to their own colour once clear of it. Labels on them
// (a drum's power figure) fade with them: a solid number would hide the runner as well.
// The fade out is at once, so a drum thrown over the runner is never drawn solid there, not
// even for its first frame; the way back to solid takes `fadeSeconds`.
class FadeOverRunner : public eng::Component {
  ENG_REFLECT(FadeOverRunner);

 public:
  // A fade over every mesh of `o` and its children, for objects whose content does not list
  // one (the obstacles the runner runs through). Nothing when `o` already has a fade.
  static void AddOverAllMeshes(eng::GameObject& o);

  void OnCreated() override;
  void OnEnabled() override;
  void OnLateFrame() override;

  float Alpha() const { return alpha_; }

 private:
  bool CoversRunner() const;
  void Apply(float alpha);

  std::vector<eng::MeshRenderer*> renderers;  // the meshes that fade together
  std::vector<eng::Text3D*> texts;             // and the labels on them (not looked at for cover)
  float fadedAlpha = 0.3f;
  float fadeSeconds = 0.08f;  // from faded back to solid
  // Only meshes this far behind the runner, or less, are looked at on the screen: past that
  // they are clear of it at any size they reach.
  float reach = 8;

  // Each mesh's own alpha and blending, kept for the first few meshes (a copy switched on
  // for a throw is created in a frame of play, where nothing may allocate).
  static constexpr size_t kMostRenderers = 10;
  std::array<float, kMostRenderers> ownAlpha_{};
  std::array<bool, kMostRenderers> ownTransparent_{};
  static constexpr size_t kMostTexts = 2;
  std::array<float, kMostTexts> ownTextAlpha_{};
  std::array<float, kMostTexts> ownOutlineAlpha_{};
  float alpha_ = 1;
};

}  // namespace game
