/*
 * Plays a tween when a collider tagged as the player enters, then switches its own object off;
 * other colliders change nothing.
 */
#include "game/combat/ObstacleButtonController.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenAnimation.h"
#include "game/common/Tags.h"

namespace game {

ENG_REGISTER_COMPONENT(ObstacleButtonController);

void ObstacleButtonController::Reflect(eng::TypeBuilder<ObstacleButtonController>& t) {
  t.Field("tweenAnim", &ObstacleButtonController::tweenAnim);
}

void ObstacleButtonController::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  if (tweenAnim)
    tweenAnim->Play();
  else
    eng::Logf(eng::LogLevel::Error, "error: %s: no tweenAnim to play", gameObject().path().c_str());
  // Done even without an animation, so one touch uses up the pad either way.
  gameObject().SetActive(false);
}

}  // namespace game
