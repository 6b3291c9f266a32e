// The game's part of the headless state file: what a test or a replay needs to judge a run.
#include <functional>

#include "app/common/AppPlatform.h"
#include "app/common/GameApp.h"
#include "app/common/GateState.h"
#include "app/common/HudState.h"
#include "app/common/TrackMarksState.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerVisualController.h"
#include "game/ui/RunnerVisibility.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

// The coming-soon state is not one of the Look values, so it is asked of the length card before
// the switch; otherwise that card would be reported by its ordinary look.
const char* LookName(const game::IncrementalButton& b) {
  if (auto* length = dynamic_cast<const game::IncrementalLengthController*>(&b); length && length->IsComingSoon())
    return "ComingSoon";
  switch (b.GetLook()) {
    case game::IncrementalButton::Look::Affordable: return "Affordable";
    case game::IncrementalButton::Look::CannotAfford: return "CannotAfford";
    case game::IncrementalButton::Look::Max: return "Max";
  }
  return "?";
}

// Walks the tree depth first and stops at an inactive object, which hides its whole branch. A
// disabled text is left out, but its children are still visited. Entries are keyed by path, so of
// two texts with the same path the later one stays.
void CollectTexts(eng::GameObject& o, eng::Json& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* t = o.GetComponent<eng::UIText>(); t && t->isActiveAndEnabled()) out[o.path()] = t->text;
  for (eng::Transform* c : o.transform().children()) CollectTexts(c->gameObject(), out);
}

// Where the safe-area frames and the buttons are on screen (pixels, origin bottom-left), so a
// test can see the HUD clear of a notch and find a button to press.
void CollectRects(eng::GameObject& o, eng::Json& out) {
  if (!o.activeInHierarchy()) return;
  // Unlike the text walk, this does not ask whether the component is enabled: a disabled button on
  // an active object still has its rectangle listed.
  if (o.GetComponent<game::SafeArea>() || o.GetComponent<eng::Button>()) {
    if (auto* rt = o.GetComponent<eng::RectTransform>()) {
      const eng::Rect r = rt->screenRect();
      out[o.path()] = eng::Json::Array({r.x, r.y, r.width, r.height});
    }
  }
  for (eng::Transform* c : o.transform().children()) CollectRects(c->gameObject(), out);
}

}  // namespace

// Adds the game's keys to the object GameApp::State has begun. A controller whose Instance is null
// leaves its keys out rather than writing zeros, so a reader must allow for missing keys such as
// "money" or "enemies".
void FillGameState(eng::World& world, eng::Json& s) {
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
    s["playerPosition"] = eng::Json::Array({p.x, p.y, p.z});
  }
  // How each upgrade card reads at a glance.
  eng::Json shop = eng::Json::Object();
  // The pointers are read afresh on each call and may be null; such a card is skipped below, and
  // "shop" is then written with fewer entries or none.
  const std::pair<const char*, const game::IncrementalButton*> cards[] = {
      {"income", game::IncrementalIncomeController::Instance},
      {"length", game::IncrementalLengthController::Instance},
      {"power", game::IncrementalPowerController::Instance},
      {"width", game::IncrementalWidthController::Instance}};
  for (const auto& [name, card] : cards)
    if (card)
      shop[name] = eng::Json::Object(
          {{"look", LookName(*card)}, {"level", card->GetLevel()}, {"price", card->GetCurrentCost()}});
  s["shop"] = shop;
  // How far the runner's model leans forward (degrees): about 80 once knocked down.
  if (auto* pv = game::PlayerVisualController::Instance; pv && pv->GetAnimator()) {
    float pitch = pv->GetAnimator()->transform().localRotation().ToEuler().x;
    // Brings an angle above 180 down to its negative twin, so a small backward lean reads as one:
    // 350 becomes -10, while 80 stays 80.
    s["runnerPitch"] = pitch > 180 ? pitch - 360 : pitch;
  }
  eng::Json texts = eng::Json::Object();
  // Only roots that carry a Canvas themselves are walked, so a canvas nested under another root is
  // not found. The rectangles below are gathered by the same rule.
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>()) CollectTexts(r->gameObject(), texts);
  s["texts"] = texts;
  s["gates"] = GatesSeen(world);
  s["finishBanner"] = FinishBannerSeen(world);
  s["waveWarnings"] = WaveWarningsSeen(world);
  eng::Json rects = eng::Json::Object();
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>()) CollectRects(r->gameObject(), rects);
  s["rects"] = rects;
  s["hud"] = HudSeen(world);
  s["runnerVisible"] = game::RunnerVisibleFraction(world);
  const eng::Rect safe = world.input().safeArea();
  s["safeArea"] = eng::Json::Array({safe.x, safe.y, safe.width, safe.height});
  // Without a UIManager the key is absent, which differs from both panels being reported as
  // hidden.
  if (auto* ui = game::UIManager::Instance)
    s["panels"] = eng::Json::Object({{"success", ui->IsSuccessPanelShown()}, {"fail", ui->IsFailPanelShown()}});
  eng::Json events = eng::Json::Array();
  // Events keep the order of the list. Parameters become an array of key and value pairs instead
  // of one object, so their order and any repeated key survive.
  for (const auto& e : AnalyticsSeen()) {
    eng::Json params = eng::Json::Array();
    for (const auto& p : e.params) params.PushBack(eng::Json::Object({{"key", p.key}, {"value", p.value}}));
    events.PushBack(eng::Json::Object({{"name", e.name}, {"params", std::move(params)}}));
  }
  s["analytics"] = events;
  // What was heard, by clip: headless runs play on the silent device, which keeps a list.
  if (eng::SilentAudioDevice* silent = world.Get<eng::AudioOutput>().silent()) {
    eng::Json sounds = eng::Json::Object();
    for (const auto& play : silent->plays()) {
      eng::Json& count = sounds[play.clip];
      // The first play of a clip creates its entry, and the count relies on that fresh value
      // reading as 0. Three plays of one clip step it through 1, 2 and 3.
      count = count.AsInt64() + 1;
    }
    s["sounds"] = sounds;
  }
}

}  // namespace app
