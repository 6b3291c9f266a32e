/*
 * Each frame, shows the pill in every phase but Start and copies the spawner's enemy count into
 * the label, using zero when there is no spawner.
 */
#include "game/ui/CrowdCounter.h"

#include <cstdio>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIText.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"

namespace game {

ENG_REGISTER_COMPONENT(CrowdCounter);

void CrowdCounter::Reflect(eng::TypeBuilder<CrowdCounter>& t) {
  t.Field("pill", &CrowdCounter::pill).Field("countText", &CrowdCounter::countText);
}

bool CrowdCounter::IsShown() const { return pill && pill->activeInHierarchy(); }

void CrowdCounter::OnFrame() {
  const bool running = !GameManager::CompareGamePhase(GameManager::GamePhase::Start);
  if (pill && pill->activeSelf() != running) pill->SetActive(running);
  const auto* spawner = EnemySpawnerController::Instance;
  const size_t count = spawner ? spawner->EnemyCount() : 0;
  // shownCount_ starts at the largest size_t, so even a first count of 0 is written. Without a
  // label it stays unchanged.
  if (count == shownCount_ || !countText) return;
  shownCount_ = count;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%zu", count);
  countText->text.assign(digits);
}

}  // namespace game
