/*
 * Holds a waiting level until the player taps or drags far enough, then starts movement through
 * GameManager and deactivates its own object. A press either opens the gate at once or only
 * records the point that OnDrag measures from.
 */
#include "game/flow/InterruptToPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"

namespace game {

ENG_REGISTER_COMPONENT(InterruptToPlay);

void InterruptToPlay::Reflect(eng::TypeBuilder<InterruptToPlay>& t) {
  t.Enum("interruptionType", &InterruptToPlay::interruptionType, {"TapToPlay", "DragToPlay"})
      .Field("dragPercent", &InterruptToPlay::dragPercent);
}

void InterruptToPlay::OnCreated() {
  Instance = this;
  dragPercent = std::clamp(dragPercent, 0.0f, 100.0f);  // the editor's slider range
}

void InterruptToPlay::OnDestroyed() {
  // A newer gate may have taken Instance already, so an older one clears only its own
  // registration.
  if (Instance == this) Instance = nullptr;
}

void InterruptToPlay::OnPointerDown(const eng::PointerEventData&) {
  switch (interruptionType) {
    case InterruptionType::TapToPlay:
      AllowToPlay();
      break;
    case InterruptionType::DragToPlay: {
      eng::Vec2 p = world().input().pointerPosition();
      firstMousePos = {p.x, p.y, 0};
      break;
    }
  }
}

void InterruptToPlay::OnDrag(const eng::PointerEventData&) {
  if (interruptionType != InterruptionType::DragToPlay) return;
  const float d = std::fabs(world().input().pointerPosition().x - firstMousePos.x);
  // Strictly more: at 5 percent of a width of 1000, a distance of 50 does not start the run, 51
  // does.
  if (d > dragPercent * float(world().input().screenWidth()) / 100.0f) AllowToPlay();
}

void InterruptToPlay::AllowToPlay() {
  GameManager::StartToMove();
  gameObject().SetActive(false);
}

}  // namespace game
