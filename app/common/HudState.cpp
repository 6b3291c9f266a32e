// The HUD part of the state file: where each drawn element of the safe-area HUD is on screen
// and what its run numbers read.
#include "app/common/HudState.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/ui/CrowdCounter.h"
#include "game/ui/RunProgressBar.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

// Every element the top HUD shows (an image that is not clear, a text that is not empty), by
// path, where it is on screen: what must stay off the track ahead.
// Coins flying to the money counter are feedback passing over the screen, not its layout.
bool IsFlyingCoin(const eng::GameObject& o) {
  const game::UIManager* ui = game::UIManager::Instance;
  if (!ui) return false;
  for (const eng::RectTransform* coin : ui->CoinPool())
    if (coin && &coin->gameObject() == &o) return true;
  return false;
}

void CollectHudRects(eng::GameObject& o, eng::Json& out) {
  if (!o.activeInHierarchy() || IsFlyingCoin(o)) return;
  auto* rt = o.GetComponent<eng::RectTransform>();
  const auto* image = o.GetComponent<eng::UIImage>();
  const auto* text = o.GetComponent<eng::UIText>();
  const bool drawn = (image && image->isActiveAndEnabled() && image->color.a > 0) ||
                     (text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0);
  if (rt && drawn) {
    const eng::Rect r = rt->screenRect();
    out[o.path()] = eng::Json::Array({r.x, r.y, r.width, r.height});
  }
  for (eng::Transform* c : o.transform().children()) CollectHudRects(c->gameObject(), out);
}

template <class C>
C* FindInCanvases(eng::World& world) {
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>())
      if (C* c = r->gameObject().GetComponentInChildren<C>()) return c;
  return nullptr;
}

}  // namespace

eng::Json HudSeen(eng::World& world) {
  eng::Json hud = eng::Json::Object();
  eng::Json rects = eng::Json::Object();
  for (eng::Transform* r : world.roots())
    if (r->gameObject().GetComponent<eng::Canvas>())
      if (eng::Transform* frame = r->Find("SafeArea")) CollectHudRects(frame->gameObject(), rects);
  hud["rects"] = rects;
  if (const auto* bar = FindInCanvases<game::RunProgressBar>(world)) {
    auto textOf = [](const eng::UIText* t) { return t ? t->text : std::string(); };
    hud["progress"] = eng::Json::Object(
        {{"from", textOf(bar->FromLevelText())}, {"to", textOf(bar->ToLevelText())}, {"fill", bar->Progress()}});
  }
  if (const auto* crowd = FindInCanvases<game::CrowdCounter>(world))
    hud["crowd"] = crowd->IsShown() && crowd->CountText() ? eng::Json(crowd->CountText()->text) : eng::Json();
  return hud;
}


}  // namespace app
