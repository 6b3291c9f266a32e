/*
 * Ties an object to its components and parent chain: attaching gives a component its owner, type
 * record and step mask before the world hears of it, and messages are then matched by name against
 * those type records. A component without a record is skipped by messages.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World* world, ObjectId id, std::string name)
    : world_(world), id_(id), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* p = parentObject();
  // A root has no parent to hold it back, so it counts as under an active one.
  world_->RecomputeActive(this, p ? p->activeInHierarchy_ : true);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  Attach(std::move(c), nullptr);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, const std::type_info* type, int stepCallbacks) {
  Component* raw = c.get();
  raw->owner_ = this;
  if (!raw->typeInfo_)
    raw->typeInfo_ = TypeRegistry::Get().Find(type ? std::type_index(*type) : std::type_index(typeid(*raw)));
  // A mask of 0 or more wins. Otherwise the record's mask is used only if it describes the exact
  // dynamic type; a derived class found under its base's record keeps its current mask, since it
  // may override more.
  if (stepCallbacks >= 0) raw->stepCallbacks_ = uint8_t(stepCallbacks);
  else if (raw->typeInfo_ && raw->typeInfo_->type == std::type_index(typeid(*raw)))
    raw->stepCallbacks_ = raw->typeInfo_->stepCallbacks;
  components_.push_back(std::move(c));
  world_->OnComponentAttached(raw);
}

std::string GameObject::path() const {
  std::string p = name_;
  // Built from the leaf up: "Gun", then "Enemy/Gun", then "Level/Enemy/Gun".
  for (const GameObject* o = parentObject(); o; o = o->parentObject()) p = o->name_ + "/" + p;
  return p;
}

bool GameObject::SendMessage(std::string_view method) {
  bool any = false;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The raw pointer stays good if the vector reallocates during the call, and components added
    // by a handler are reached too.
    Component* c = components_[i].get();
    const TypeInfo* ti = c->typeInfo();
    if (!ti) continue;
    if (const MethodInfo* m = ti->FindMethod(method)) {
      any = true;
      m->call(c);
    }
  }
  return any;
}

bool GameObject::HasMessageHandler(std::string_view method, const MethodArgument& argument) const {
  for (const auto& c : components_) {
    const TypeInfo* ti = c->typeInfo();
    if (!ti) continue;
    if (argument.kind == ArgumentKind::None ? ti->FindMethod(method) != nullptr
                                            : ti->FindArgumentMethod(method, argument) != nullptr)
      return true;
  }
  return false;
}

bool GameObject::SendMessage(std::string_view method, const MethodArgument& argument) {
  if (argument.kind == ArgumentKind::None) return SendMessage(method);
  bool any = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const TypeInfo* ti = c->typeInfo();
    if (!ti) continue;
    // The lookup takes the argument as well as the name, so a component can be passed over despite
    // a matching name.
    if (const ArgumentMethodInfo* m = ti->FindArgumentMethod(method, argument)) {
      any = true;
      m->call(c, argument);
    }
  }
  return any;
}

}  // namespace eng
