/*
 * Keeps the smallest distance between the runner and a live enemy seen during the Running phase,
 * and grades it when asked.
 */
#include "game/ui/RunRating.h"

#include "engine/content/Reflect.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"

namespace game {

ENG_REGISTER_COMPONENT(RunRating);

void RunRating::Reflect(eng::TypeBuilder<RunRating>& t) {
  t.Field("threeMedalsFrom", &RunRating::threeMedalsFrom).Field("twoMedalsFrom", &RunRating::twoMedalsFrom);
}

int RunRating::Medals() const {
  // With the defaults 4 and 2, a nearest distance of 3 gives two medals; a run without a reading
  // keeps 1e30 and gives three.
  if (nearest_ >= threeMedalsFrom) return 3;
  return nearest_ >= twoMedalsFrom ? 2 : 1;
}

void RunRating::OnFrame() {
  const bool running = GameManager::CompareGamePhase(GameManager::GamePhase::Running);
  // Reset on entering Running, not on leaving it, so the result can still be read after the run.
  if (running && !running_) nearest_ = 1e30f;  // a new run
  running_ = running;
  if (!running) return;
  const auto* spawner = EnemySpawnerController::Instance;
  const auto* runner = PlayerMovementController::Instance;
  if (!spawner || !runner) return;
  const float d = spawner->NearestLiveEnemyDistance(runner->transform().position());
  if (d < nearest_) nearest_ = d;
}

}  // namespace game
