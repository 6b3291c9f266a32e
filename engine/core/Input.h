#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"

namespace eng {

// The keys the game reads. Left and Right stand for the arrow keys and A and D alike.
enum class Key : uint8_t { S, Space, Left, Right, Count };

enum class PointerEventType : uint8_t { Down, Move, Up };

// A pointer event in screen pixels, origin at the bottom-left corner.
struct PointerEvent {
  PointerEventType type;
  Vec2 position;
  int pointerId = 0;  // 0 is the primary pointer (first finger, the mouse)
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// The input state the game reads, fed by the platform shell or the headless driver.
class Input {
 public:
  // Queued by the shell; routed at the start of the next frame.
  void QueuePointer(PointerEvent e) { pending_.push_back(e); }
  void QueueKey(Key k) { pendingKeys_.push_back(k); }
  // A key going down (held until it goes up) or up; going down also counts as a press of that
  // frame. Routed at the start of the next frame, in order.
  void QueueKeyState(Key k, bool held) { pendingHeld_.push_back({k, held}); }

  Vec2 pointerPosition() const { return pointerPosition_; }  // the primary pointer
  bool pointerHeld() const { return pointerHeld_; }
  bool GetKeyDown(Key k) const { return keysDown_[int(k)]; }
  // Held now: went down and has not gone up yet.
  bool GetKey(Key k) const { return keysHeld_[int(k)]; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  Rect safeArea() const { return safeArea_.width > 0 ? safeArea_ : Rect{0, 0, float(screenWidth_), float(screenHeight_)}; }
  void SetScreen(int w, int h) { screenWidth_ = w; screenHeight_ = h; }
  void SetSafeArea(Rect r) { safeArea_ = r; }

  // Used by the world's frame: takes this frame's events.
  void BeginFrame(std::vector<PointerEvent>& events) {
    for (bool& k : keysDown_) k = false;
    for (Key k : pendingKeys_) keysDown_[int(k)] = true;
    pendingKeys_.clear();
    for (const KeyState& s : pendingHeld_) {
      if (s.held && !keysHeld_[int(s.key)]) keysDown_[int(s.key)] = true;
      keysHeld_[int(s.key)] = s.held;
    }
    pendingHeld_.clear();
    events.swap(pending_);
    pending_.clear();
  }
  // Updates the primary pointer state as an event is routed.
  void Apply(const PointerEvent& e) {
    if (e.pointerId != 0) return;
    pointerPosition_ = e.position;
    if (e.type == PointerEventType::Down) pointerHeld_ = true;
    if (e.type == PointerEventType::Up) pointerHeld_ = false;
  }

 private:
  std::vector<PointerEvent> pending_;
  struct KeyState {
    Key key;
    bool held;
  };
  std::vector<Key> pendingKeys_;
  std::vector<KeyState> pendingHeld_;
  bool keysDown_[int(Key::Count)] = {};
  bool keysHeld_[int(Key::Count)] = {};
  Vec2 pointerPosition_{};
  bool pointerHeld_ = false;
  int screenWidth_ = 1080, screenHeight_ = 1920;
  Rect safeArea_{};
};

}  // namespace eng
