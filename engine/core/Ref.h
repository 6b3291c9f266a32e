#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace eng {

// A reference to a scene object, its transform or one of its components that knows when the
// object is gone. It keeps the object's generational id beside the pointer, taken while the
// target is surely alive (when it is set), and get() answers null once that object has been
// destroyed, even if its slot already holds another one: the freed pointer is never handed out
// nor read. A component or transform lives exactly as long as its object, so the object's id
// stands for it.
//
// As cheap to copy as a pointer; default null. A ref must not outlive the world its target is
// in (a component's fields never do).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Implicit, so code sets a ref as it would set a pointer: `follow = &player->transform();`.
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), world_(other.world_), id_(other.id_) {}

  // The target while its object lives, else null.
  T* get() const { return ptr_ && world_->IsLive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Never set, or set to null: not the same as gone.
  bool IsNone() const { return ptr_ == nullptr; }
  // Set to something whose object has since been destroyed.
  bool IsGone() const { return ptr_ && !world_->IsLive(id_); }
  // The target's object id (none for a null ref).
  ObjectId id() const { return id_; }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (!target) {
      world_ = nullptr;
      id_ = {};
      return;
    }
    const GameObject& owner = OwnerOf(*target);
    world_ = &owner.world();
    id_ = owner.id();
  }

  // Refs compare by what they lead to now: two refs to gone objects are both null.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <class U>
  friend class Ref;

  static const GameObject& OwnerOf(const T& target) {
    if constexpr (std::is_base_of_v<GameObject, T>) return target;
    else return target.gameObject();  // a Transform or a Component
  }

  T* ptr_ = nullptr;
  World* world_ = nullptr;
  ObjectId id_{};
};

}  // namespace eng
