/*
 * Turns what enters the finish trigger into calls on GameManager, chosen by the object's tag;
 * objects with neither tag are ignored.
 */
#include "game/flow/FinishController.h"

#include "engine/content/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/common/Tags.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"

namespace game {

ENG_REGISTER_COMPONENT(FinishController);
void FinishController::Reflect(eng::TypeBuilder<FinishController>&) {}

void FinishController::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject& o = other.gameObject();
  if (o.CompareTag(tags::kPlayer)) {
    GameManager::PlayerCameToFinish();
    return;
  }
  if (o.CompareTag(tags::kEnemy)) {
    // Without a movement controller only the sideways slide is skipped.
    if (PlayerMovementController::Instance) {
      const float x = PlayerMovementController::Instance->transform().position().x;
      eng::DoMoveX(o.transform(), x, 0.25f);
    }
    // GameManager decides by phase: once the character has crossed the line, this call wins the
    // level.
    GameManager::PlayerFailed();
  }
}

}  // namespace game
