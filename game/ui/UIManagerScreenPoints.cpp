// Between the world and the screen, through the scene's main camera: where the coins, the
// floating texts and the focuser are put.
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "game/economy/RequiredInstance.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
const eng::Camera* MainCamera() {
  const eng::Camera* camera = eng::Camera::Main();
  if (!camera) Required<const eng::Camera>(nullptr, "a main camera");
  return camera;
}
}  // namespace

eng::Vec2 UIManager::WorldPosToScreenPoint(eng::Vec3 worldPos) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  const eng::Vec3 s = camera->WorldToScreenPoint(worldPos);
  return {s.x, s.y};
}

eng::Vec3 UIManager::ScreenPointToWorldPos(eng::Vec2 screenPoint, float valZ) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, valZ});
}

eng::Vec3 UIManager::WorldPosToScreenPointCamera(eng::Vec3 pos) const {
  const eng::Camera* camera = MainCamera();
  if (!camera) return {};
  const eng::Vec3 s = camera->WorldToScreenPoint(pos);
  const float pw = float(camera->pixelWidth()), ph = float(camera->pixelHeight());
  // Without a canvas rect, the whole screen stands in for it.
  eng::Vec2 r{pw, ph}, d{pw, ph};
  if (canvasRectTransform) {
    const eng::Rect rect = canvasRectTransform->rect();
    r = {rect.width, rect.height};
    d = canvasRectTransform->sizeDelta();
  }
  return {s.x * (r.x / pw) - d.x * 0.5f, s.y * (r.y / ph) - d.y * 0.5f, 0};
}

}  // namespace game
