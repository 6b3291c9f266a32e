#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
class Text3D;
}

namespace game {

// A 3D text on the track that shows only as the runner comes near: it fades in over `fadeUnits`
// once the runner is `within` units before it and stays after. Seen from far down the track, a
// warning on the ground lines up on screen with the texts of the gates before it.
class ShownNearRunner : public eng::Component {
  ENG_REFLECT(ShownNearRunner);

 public:
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Fade();

  float within = 20;
  float fadeUnits = 4;
  eng::Text3D* text_ = nullptr;
  eng::Color color_{};    // the text's own colours, at full strength
  eng::Color outline_{};
};

}  // namespace game
