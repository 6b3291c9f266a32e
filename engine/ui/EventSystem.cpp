#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// The first shown component of type H on `o` or above it, with its object.
template <class H>
H* FindHandler(GameObject* o, GameObject** owner = nullptr) {
  for (; o; o = o->parentObject()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* h = dynamic_cast<H*>(c.get()))
        if (c->isActiveAndEnabled()) {
          if (owner) *owner = o;
          return h;
        }
  }
  return nullptr;
}

template <class H>
GameObject* HandlerObject(GameObject* o) {
  GameObject* owner = nullptr;
  FindHandler<H>(o, &owner);
  return owner;
}

// Calls every shown handler of type H on `o` itself (a press target may have several).
template <class H, class F>
void Send(GameObject* o, F&& call) {
  if (!o || !o->activeInHierarchy()) return;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (auto* h = dynamic_cast<H*>(c))
      if (c->isActiveAndEnabled()) call(*h);
  }
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) { world_.AddHook(Stage::Input, this); }

EventSystem::~EventSystem() { world_.RemoveHook(this); }

void EventSystem::SortCanvases() {
  // Stable: canvases of equal order keep the order they were shown in. An insertion sort, not
  // std::stable_sort: this runs every frame on a list that is nearly always sorted already,
  // and stable_sort takes a scratch buffer from the heap each time.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
}

void EventSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvases_.push_back(canvas);
  SortCanvases();
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

void EventSystem::RefreshCanvases() {
  SortCanvases();  // sorting orders may change in play
  for (size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->Refresh();
}

template <class Visit>
void EventSystem::ForEachHit(Vec2 screen, Visit&& visit) const {
  // Top-most first: the last canvas drawn, and in it the last graphic drawn.
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    scratch_.clear();
    (*it)->CollectGraphics(scratch_, true);
    for (auto g = scratch_.rbegin(); g != scratch_.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      RectTransform* r = (*g)->rectTransform();
      if (r && r->ContainsScreenPoint(screen) && !visit(&(*g)->gameObject())) return;
    }
  }
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const {
  out.clear();
  ForEachHit(screen, [&out](GameObject* o) {
    if (out.empty() || out.back() != o) out.push_back(o);
    return true;
  });
}

GameObject* EventSystem::Raycast(Vec2 screen) const {
  GameObject* top = nullptr;
  ForEachHit(screen, [&top](GameObject* o) {
    top = o;
    return false;
  });
  return top;
}

GameObject* EventSystem::pressTarget() const { return pressed_ ? press_.get() : nullptr; }

void EventSystem::Fill(PointerEventData& e, Vec2 p, GameObject* hovered) const {
  e.pointerId = 0;
  e.position = p;
  e.delta = hasLastPosition_ ? p - lastPosition_ : Vec2{};
  e.pressPosition = pressPosition_;
  e.pressed = pressed_;
  e.dragging = dragging_;
  e.hovered = hovered;
  e.pressTarget = pressed_ ? press_.get() : nullptr;
}

void EventSystem::RunStage(Stage stage) {
  if (stage == Stage::Input) RefreshCanvases();
}

void EventSystem::RoutePointer(const PointerEvent& e) {
  if (e.pointerId != 0) return;
  // The screen may have changed since the last frame; hits must see the current layout.
  RefreshCanvases();
  switch (e.type) {
    case PointerEventType::Down: Down(e.position); break;
    case PointerEventType::Move: Move(e.position); break;
    case PointerEventType::Up: Up(e.position); break;
  }
  lastPosition_ = e.position;
  hasLastPosition_ = true;
}

void EventSystem::Down(Vec2 p) {
  // A second down without an up (a lost release): end the old press first, without a click,
  // so its handler sees a balanced press.
  if (pressed_) {
    GameObject* old = press_.get();
    PointerEventData e;
    Fill(e, p, nullptr);
    pressed_ = dragging_ = false;
    press_ = click_ = drag_ = {};
    Send<IPointerUpHandler>(old, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  }
  GameObject* hit = Raycast(p);
  pressed_ = true;
  dragging_ = false;
  pressPosition_ = p;
  GameObject* down = HandlerObject<IPointerDownHandler>(hit);
  GameObject* click = HandlerObject<IPointerClickHandler>(hit);
  press_ = down ? down : click;
  click_ = click;
  drag_ = HandlerObject<IDragHandler>(hit);
  if (!down) return;
  PointerEventData e;
  Fill(e, p, hit);
  Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Vec2 p) {
  GameObject* hit = Raycast(p);
  PointerEventData e;
  Fill(e, p, hit);
  GameObject* hovered = HandlerObject<IPointerMoveHandler>(hit);
  Send<IPointerMoveHandler>(hovered, [&](IPointerMoveHandler& h) { h.OnPointerMove(e); });
  if (!pressed_) return;
  GameObject* press = press_.get();
  if (press != hovered)
    Send<IPointerMoveHandler>(press, [&](IPointerMoveHandler& h) { h.OnPointerMove(e); });
  if (!dragging_) {
    Vec2 d = p - pressPosition_;
    if (d.x * d.x + d.y * d.y < dragThreshold * dragThreshold) return;
    dragging_ = true;
  }
  e.dragging = true;
  Send<IDragHandler>(drag_.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(Vec2 p) {
  if (!pressed_) return;
  GameObject* hit = Raycast(p);
  GameObject* press = press_.get();
  GameObject* click = click_.get();
  PointerEventData e;
  Fill(e, p, hit);
  pressed_ = false;
  dragging_ = false;
  press_ = click_ = drag_ = {};
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // Released over the element that leads to the same click handler it was pressed on.
  if (click && HandlerObject<IPointerClickHandler>(hit) == click)
    Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

}  // namespace eng
