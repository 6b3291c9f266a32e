// The game's part of the headless state file: what a test or a replay needs to judge a run.
#include <functional>

#include "app/common/AppPlatform.h"
#include "app/common/GameApp.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

void CollectTexts(eng::GameObject& o, nlohmann::json& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* t = o.GetComponent<eng::UIText>(); t && t->isActiveAndEnabled()) out[o.path()] = t->text;
  for (eng::Transform* c : o.transform().children()) CollectTexts(c->gameObject(), out);
}

// Where the safe-area frames and the buttons are on screen (pixels, origin bottom-left), so a
// test can see the HUD clear of a notch and find a button to press.
void CollectRects(eng::GameObject& o, nlohmann::json& out) {
  if (!o.activeInHierarchy()) return;
  if (o.GetComponent<game::SafeArea>() || o.GetComponent<eng::Button>()) {
    if (auto* rt = o.GetComponent<eng::RectTransform>()) {
      const eng::Rect r = rt->screenRect();
      out[o.path()] = {r.x, r.y, r.width, r.height};
    }
  }
  for (eng::Transform* c : o.transform().children()) CollectRects(c->gameObject(), out);
}

}  // namespace

void FillGameState(eng::World& world, nlohmann::json& s) {
  using game::GameManager;
  s["phase"] = GameManager::PhaseName(GameManager::GetGamePhase());
  if (auto* lm = game::LevelManager::Instance) {
    s["level"] = lm->GetLevelNum();
    s["template"] = lm->GetLastPlayedLevelNum();
  }
  if (auto* mm = game::MoneyManager::Instance) {
    s["money"] = mm->totalMoney;
    s["incomeRate"] = mm->playerIncomeRate;
  }
  if (auto* sc = game::PlayerShootingController::Instance) {
    s["width"] = sc->GetCurrentWidth();
    s["power"] = sc->GetCurrentPower();
    s["shootingSpeed"] = sc->GetCurrentShootingSpeed();
    s["smashers"] = sc->GetSmashers().size();
  }
  if (auto* sp = game::EnemySpawnerController::Instance) s["enemies"] = sp->EnemyCount();
  if (auto* pm = game::PlayerMovementController::Instance) {
    eng::Vec3 p = pm->transform().position();
    s["playerPosition"] = {p.x, p.y, p.z};
  }
  nlohmann::json texts = nlohmann::json::object();
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>()) CollectTexts(r->gameObject(), texts);
  s["texts"] = texts;
  nlohmann::json rects = nlohmann::json::object();
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>()) CollectRects(r->gameObject(), rects);
  s["rects"] = rects;
  const eng::Rect safe = world.input().safeArea();
  s["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
  if (auto* ui = game::UIManager::Instance) s["panels"] = {{"success", ui->IsSuccessPanelShown()}, {"fail", ui->IsFailPanelShown()}};
  nlohmann::json events = nlohmann::json::array();
  for (const auto& e : AnalyticsSeen()) {
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : e.params) params.push_back({{"key", p.key}, {"value", p.value}});
    events.push_back({{"name", e.name}, {"params", params}});
  }
  s["analytics"] = events;
}

}  // namespace app
