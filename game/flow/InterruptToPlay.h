#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

// The start gate: a UI surface over the play screen while a level waits. The first
// qualifying touch starts the run and switches the gate off.
class InterruptToPlay : public eng::Component, public eng::IPointerDownHandler, public eng::IDragHandler {
  ENG_REFLECT(InterruptToPlay);

 public:
  enum class InterruptionType { TapToPlay = 0, DragToPlay = 1 };

  static inline InterruptToPlay* Instance = nullptr;

  void OnPointerDown(const eng::PointerEventData& e) override;
  void OnDrag(const eng::PointerEventData& e) override;

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void AllowToPlay();

  eng::Vec3 firstMousePos{};
  InterruptionType interruptionType = InterruptionType::TapToPlay;
  float dragPercent = 5;
};

}  // namespace game
