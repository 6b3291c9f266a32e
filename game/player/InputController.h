#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

// The steering surface over the play area. A press starts the run while the level waits (unless
// in show-room mode); while it is held, each pointer movement is handed to the character mover
// as the movement since the previous event, in fractions of the screen size. The steering keys
// (arrows, A and D) do what a drag at keySteerSpeed does, through the same input: a key going
// down starts the run as a press does, and each frame it is held hands over that frame's piece.
class InputController : public eng::Component,
                        public eng::IPointerDownHandler,
                        public eng::IPointerMoveHandler,
                        public eng::IPointerUpHandler {
  ENG_REFLECT(InputController);

 public:
  static inline InputController* Instance = nullptr;

  // Show-room mode: a press does not start the run; drags still steer.
  bool showRoom = false;
  // Screen widths per second a held steering key moves the finger it stands for.
  float keySteerSpeed = 1.2f;

  // Adds one movement piece to the steering input the next fixed step uses.
  void GiveInput(eng::Vec2 movementChange);

  // The surface's pointer events. All three read the engine's primary pointer position.
  void PointerDown();
  void PointerMove();
  void PointerUp();

  void OnPointerDown(const eng::PointerEventData&) override { PointerDown(); }
  void OnPointerMove(const eng::PointerEventData&) override { PointerMove(); }
  void OnPointerUp(const eng::PointerEventData&) override { PointerUp(); }

  bool IsMouseDown() const { return mouseDown; }
  eng::Vec3 GetFirstMousePos() const { return firstMousePos; }

  void OnFrame() override;
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  eng::Vec3 CurrentPointer() const;

  bool mouseDown = false;
  eng::Vec3 firstMousePos{0, 0, 0};
};

}  // namespace game
