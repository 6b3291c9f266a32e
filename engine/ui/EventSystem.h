#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class Canvas;
class Graphic;

// Routes the primary pointer's events to UI elements, once per world (`world.Get<EventSystem>()`,
// made by the first canvas). Runs at Stage::Input, before anything else of the frame.
//
// A hit is the top-most shown Graphic with `raycastTarget` whose rect holds the pointer
// (canvases by sorting order; inside one, later siblings over earlier ones, children over
// parents). From the hit object upwards:
//   down  goes to the first object with an IPointerDownHandler, which becomes the press target
//         (or, when none has one, the first with an IPointerClickHandler);
//   move  goes to the first IPointerMoveHandler above the hit, and to the press target;
//   drag  goes to the first IDragHandler above the pressed hit, for each movement once the
//         press has moved `dragThreshold` pixels or more from where it began;
//   up    goes to the press target, wherever the pointer is;
//   click goes to the first IPointerClickHandler above the pressed hit, if the release is
//         over an element that leads to the same handler.
// Other pointers than the primary one (pointerId 0: the mouse, the first finger) are ignored.
class EventSystem : public Service, public StageHook {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;

  float dragThreshold = 10;  // pixels

  // The top-most hit element's object at a screen point, or null.
  GameObject* Raycast(Vec2 screen) const;
  // Every hit element's object at a screen point, top-most first.
  void RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const;
  // Whether the pointer is over any element that takes hits.
  bool IsPointerOverElement(Vec2 screen) const { return Raycast(screen) != nullptr; }

  bool pressed() const { return pressed_; }
  bool dragging() const { return dragging_; }
  // The object that took the current press (null when none is held or it is gone).
  GameObject* pressTarget() const;

  // Canvases in draw order (lowest sorting order first).
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Sorts the canvases again and lays out every one whose screen changed (done at each
  // frame's start and before each pointer event).
  void RefreshCanvases();

  void RunStage(Stage stage) override;
  void RoutePointer(const PointerEvent& e) override;

 private:
  void SortCanvases();
  // Calls visit(object) for each raycast target under the point, top-most first, until it
  // returns false.
  template <class Visit>
  void ForEachHit(Vec2 screen, Visit&& visit) const;
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);
  void Fill(PointerEventData& e, Vec2 p, GameObject* hovered) const;

  World& world_;
  std::vector<Canvas*> canvases_;
  mutable std::vector<Graphic*> scratch_;
  bool pressed_ = false;
  bool dragging_ = false;
  Vec2 pressPosition_{};
  Vec2 lastPosition_{};
  bool hasLastPosition_ = false;
  // The press may outlive its element (a panel torn down mid-press): these read as none then.
  Ref<GameObject> press_, click_, drag_;
};

}  // namespace eng
