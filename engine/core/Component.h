#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;
struct TypeInfo;
template <class T>
class TypeBuilder;

// Base of everything that sits on a scene object. The engine calls the lifecycle hooks:
//   OnCreated    once, when the object is first active (at creation, or at its first
//                activation for objects made inactive, like pooled ones)
//   OnEnabled / OnDisabled   each time it becomes active / inactive
//   OnFirstRun   once, before its first frame, after every object of the same load exists
//   OnFixedStep, OnFrame, OnLateFrame, OnTriggerEnter, OnDestroyed
class Component {
 public:
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo* typeInfo() const { return typeInfo_; }

  // Own switch (a disabled collider takes no part; a disabled behaviour gets no callbacks).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an active object.
  bool isActiveAndEnabled() const { return live_; }

  // Calls the method registered under `method` on this component after `delay` seconds of
  // game time. Unknown names log one error line and do nothing.
  void Invoke(std::string_view method, float delay);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Timed routines run on game time; they end when the object is destroyed or deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Engine modules only: the component was just attached to its object, which is during a
  // load or an AddComponent, before any other callback. A module that keeps a list of live
  // components of a kind takes room here for every one that exists, so switching them on in
  // play never grows its list.
  virtual void OnAttached() {}
  virtual void OnDetached() {}  // its object is being destroyed: the room can go to others
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFirstRun() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDestroyed() {}

  // Which of the per-step callbacks a class overrides: the world calls only those, so the
  // many components with no frame work of their own cost nothing per frame.
  enum StepCallback : uint8_t { kFixedStep = 1, kFrame = 2, kLateFrame = 4, kAllStepCallbacks = 7 };
  template <class T>
  static constexpr uint8_t StepCallbacksOf() {
    using Base = void (Component::*)();
    return uint8_t((std::is_same_v<decltype(&T::OnFixedStep), Base> ? 0 : kFixedStep) |
                   (std::is_same_v<decltype(&T::OnFrame), Base> ? 0 : kFrame) |
                   (std::is_same_v<decltype(&T::OnLateFrame), Base> ? 0 : kLateFrame));
  }

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  uint32_t slot_ = UINT32_MAX;  // index in the world's component list
  uint32_t pendingInvokes_ = 0;  // its delayed calls waiting in the world: none, nothing to cancel
  uint32_t firstInvoke_ = UINT32_MAX;  // the world's slot of its latest delayed call; they link to each other
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool started_ = false;
  bool firstRunQueued_ = false;
  uint8_t stepCallbacks_ = kAllStepCallbacks;  // a class the engine does not know: all
};

}  // namespace eng

// Declares the reflection hook of a component or record; define it in the .cpp and register
// the type there with ENG_REGISTER_COMPONENT / ENG_REGISTER_RECORD (engine/core/TypeRegistry.h).
#define ENG_REFLECT(T) \
 public:               \
  static void Reflect(::eng::TypeBuilder<T>& t)
