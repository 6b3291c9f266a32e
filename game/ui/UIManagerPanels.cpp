// Whether the end panels are up, for the headless state file and tests.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIManager.h"

namespace game {

bool UIManager::IsSuccessPanelShown() const {
  return successPanel && successPanel->gameObject().activeInHierarchy();
}

bool UIManager::IsFailPanelShown() const { return failPanel && failPanel->gameObject().activeInHierarchy(); }

}  // namespace game
