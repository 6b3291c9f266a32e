#pragma once
#include <cstddef>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace game {

// The HUD's count of the chasing crowd: how many enemies are after the runner right now,
// shown while a run is on. The number is rewritten only when it changes, in place.
class CrowdCounter : public eng::Component {
  ENG_REFLECT(CrowdCounter);

 public:
  void OnFrame() override;

  // For the state file and tests: the count's label, and whether the pill is on screen.
  const eng::UIText* CountText() const { return countText; }
  bool IsShown() const;

 private:
  eng::GameObject* pill = nullptr;  // shown from the first step of the run to its end
  eng::UIText* countText = nullptr;
  size_t shownCount_ = size_t(-1);
};

}  // namespace game
