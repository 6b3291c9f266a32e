#pragma once
#include "engine/math/Vec.h"

namespace eng {

class GameObject;

// What a pointer handler is told. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
  int pointerId = 0;
  Vec2 position{};
  Vec2 delta{};          // since the previous event of this pointer
  Vec2 pressPosition{};  // where the current press began
  bool pressed = false;  // a press is held
  bool dragging = false;  // the press has moved beyond the drag threshold
  GameObject* hovered = nullptr;       // top-most element under the pointer (may be null)
  GameObject* pressTarget = nullptr;   // the object that took the press (may be null)
};

// Components implement these to receive pointer events for their object's UI element (or a
// child element that has no handler of its own). Only enabled components on active objects
// are called.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Every movement while the pointer is over the element, and every movement of a press the
// element took, wherever the pointer is.
class IPointerMoveHandler {
 public:
  virtual ~IPointerMoveHandler() = default;
  virtual void OnPointerMove(const PointerEventData& e) = 0;
};

// The end of a press the element took, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Every movement of a press that began on the element, once it has moved beyond the event
// system's drag threshold (the movement that crosses it included).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

// A press that began on the element and was released over it.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace eng
