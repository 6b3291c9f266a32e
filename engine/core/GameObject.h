#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MethodArgument.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

class GameObject {
 public:
  GameObject(World* world, ObjectId id, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), &typeid(T), Component::StepCallbacksOf<T>());
    return raw;
  }
  // Attaches a component made elsewhere (the content loader).
  Component* AddComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  GameObject* parentObject() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
  }
  // Path from the scene root, "Level/Track/Gate".
  std::string path() const;

  // Calls a method registered under `method` on every component of this object that has one.
  // Returns whether any component had it.
  bool SendMessage(std::string_view method);
  // The same with one argument (a button's binding in content): only a method of that name
  // that takes this kind of argument is called. Returns whether any component had one.
  bool SendMessage(std::string_view method, const MethodArgument& argument);
  // Whether SendMessage(method, argument) would find a component to call.
  bool HasMessageHandler(std::string_view method, const MethodArgument& argument) const;

 private:
  friend class World;
  friend class Component;
  // stepCallbacks: the class's overridden step callbacks when known here, else from its type.
  void Attach(std::unique_ptr<Component> c, const std::type_info* type, int stepCallbacks = -1);

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool inBatch_ = false;  // made by a load that has not finished yet
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* c : transform_.children())
    c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
