/*
 * Passes two animation events on to the shooting and visual controllers through their Instance
 * pointers; an event that arrives while its target controller does not exist is dropped, neither
 * queued nor reported.
 */
#include "game/player/AnimationEventHandler.h"

#include "engine/content/Reflect.h"
#include "game/combat/PlayerShootingController.h"
#include "game/player/PlayerVisualController.h"

namespace game {

ENG_REGISTER_COMPONENT(AnimationEventHandler);

void AnimationEventHandler::Reflect(eng::TypeBuilder<AnimationEventHandler>& t) {
  t.Method("OnSpellCasted", &AnimationEventHandler::OnSpellCasted)
      .Method("MoveBulge", &AnimationEventHandler::MoveBulge);
}

void AnimationEventHandler::OnSpellCasted() {
  if (PlayerShootingController::Instance) PlayerShootingController::Instance->Shoot();
}

void AnimationEventHandler::MoveBulge() {
  if (PlayerVisualController::Instance) PlayerVisualController::Instance->MoveBulge();
}

}  // namespace game
