#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
class Text3D;
}

namespace game {

// A 3D text on the track that shows only as the runner comes near: it fades in over `fadeUnits`
// once the runner is `within` units before it, and out over the last `fadeOutUnits` before the
// runner reaches it (0: it stays). Seen from far down the track, a warning on the ground lines
// up on screen with the texts of the gates before it; once the runner is on it, it would lie
// across the runner's legs, and behind it over the crowd, with nothing left to warn of.
class ShownNearRunner : public eng::Component {
  ENG_REFLECT(ShownNearRunner);

 public:
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Fade();

  float within = 20;
  float fadeUnits = 4;
  float fadeOutUnits = 3;
  eng::Text3D* text_ = nullptr;
  eng::Color color_{};    // the text's own colours, at full strength
  eng::Color outline_{};
};

}  // namespace game
