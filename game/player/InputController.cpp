#include "game/player/InputController.h"

#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"

namespace game {

ENG_REGISTER_COMPONENT(InputController);

void InputController::Reflect(eng::TypeBuilder<InputController>& t) {
  t.Field("showRoom", &InputController::showRoom).Field("keySteerSpeed", &InputController::keySteerSpeed);
}

void InputController::OnCreated() { Instance = this; }

void InputController::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

eng::Vec3 InputController::CurrentPointer() const {
  const eng::Vec2 p = world().input().pointerPosition();
  return {p.x, p.y, 0};
}

void InputController::GiveInput(eng::Vec2 movementChange) {
  if (PlayerMovementController::Instance) PlayerMovementController::Instance->AddMovementChange(movementChange);
}

void InputController::OnFrame() {
  const eng::Input& in = world().input();
  if (!showRoom && GameManager::CompareGamePhase(GameManager::GamePhase::Start) &&
      (in.GetKeyDown(eng::Key::Left) || in.GetKeyDown(eng::Key::Right)))
    GameManager::StartToMove();
  const int direction = int(in.GetKey(eng::Key::Right)) - int(in.GetKey(eng::Key::Left));
  // Real time, as a finger moves: the same piece a drag at that speed hands over this frame.
  if (direction != 0) GiveInput({float(direction) * keySteerSpeed * world().time().unscaledDeltaTime, 0});
}

void InputController::PointerDown() {
  // A second finger while one is held must not move the reference point.
  if (mouseDown) return;
  if (!showRoom && GameManager::CompareGamePhase(GameManager::GamePhase::Start)) GameManager::StartToMove();
  mouseDown = true;
  firstMousePos = CurrentPointer();
}

void InputController::PointerMove() {
  if (!mouseDown) return;
  const eng::Vec3 p = CurrentPointer();
  const int width = world().input().screenWidth();
  const int height = world().input().screenHeight();
  // A minimised window reports a zero-sized screen; there is no fraction to hand over then.
  if (width > 0 && height > 0) {
    GiveInput({(p.x - firstMousePos.x) / float(width), (p.y - firstMousePos.y) / float(height)});
  }
  firstMousePos = p;
}

void InputController::PointerUp() {
  if (!mouseDown) return;
  mouseDown = false;
  // What no fixed step has used yet is dropped, so a flick ends where the finger left.
  if (PlayerMovementController::Instance) PlayerMovementController::Instance->SetMovementChange({0, 0});
  firstMousePos = CurrentPointer();
}

}  // namespace game
