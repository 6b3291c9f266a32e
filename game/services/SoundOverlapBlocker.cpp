/*
 * Holds a single static countdown: a granted request sets it to _minDelay, and further requests
 * are refused until OnFrame has run it down to zero.
 */
#include "game/services/SoundOverlapBlocker.h"

#include "engine/content/Reflect.h"
#include "engine/core/World.h"

namespace game {

ENG_REGISTER_COMPONENT(SoundOverlapBlocker);
void SoundOverlapBlocker::Reflect(eng::TypeBuilder<SoundOverlapBlocker>&) {}

bool SoundOverlapBlocker::IsAvailableToPlayImpactSound() {
  if (_timer <= 0) {
    _timer = _minDelay;
    return true;
  }
  return false;
}

void SoundOverlapBlocker::OnFrame() {
  if (_timer >= 0) _timer -= world().time().deltaTime;
}

}  // namespace game
