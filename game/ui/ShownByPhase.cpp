/*
 * Picks one of two flags each frame, by whether the game is in its Start phase, and applies it to
 * the object's children and its own images and texts, touching only those whose state differs.
 */
#include "game/ui/ShownByPhase.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/flow/GameManager.h"

namespace game {

ENG_REGISTER_COMPONENT(ShownByPhase);

void ShownByPhase::Reflect(eng::TypeBuilder<ShownByPhase>& t) {
  t.Field("onStartScreen", &ShownByPhase::onStartScreen).Field("duringRun", &ShownByPhase::duringRun);
}

void ShownByPhase::OnFirstRun() { Show(); }
void ShownByPhase::OnFrame() { Show(); }

void ShownByPhase::Show() {
  const bool shown = GameManager::CompareGamePhase(GameManager::GamePhase::Start) ? onStartScreen : duringRun;
  // The children are switched rather than this object, whose own OnFrame has to go on running to
  // bring them back.
  for (eng::Transform* part : transform().children())
    if (part->gameObject().activeSelf() != shown) part->gameObject().SetActive(shown);
  // The object's own image or text (a pill's background) goes with its children.
  for (const auto& c : gameObject().components())
    if (dynamic_cast<eng::UIImage*>(c.get()) || dynamic_cast<eng::UIText*>(c.get()))
      if (c->enabled() != shown) c->SetEnabled(shown);
}

}  // namespace game
