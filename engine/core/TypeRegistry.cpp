/*
 * Stores what registrations say about each type and answers lookups by name or by type. Types are
 * found through two hash maps over one owning list, while fields, methods and static operations
 * are scanned in order of registration. The StaticMethod overloads wrap functions of different
 * signatures into one callable form that takes a MethodArgument. The Find methods return pointers
 * to the stored entries, or nullptr when nothing matches.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"

namespace eng {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f->name == n) return f.get();
  return nullptr;
}

// World keeps the returned pointer in each pending call. It points into a vector, so adding a
// method to this type while calls wait could leave them dangling.
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

const ArgumentMethodInfo* TypeInfo::FindArgumentMethod(std::string_view n, const MethodArgument& arg) const {
  // An exact kind first, so an overload on int is not shadowed by one on float.
  for (auto& m : argumentMethods)
    if (m.name == n && m.parameter == arg.kind) return &m;
  for (auto& m : argumentMethods)
    if (m.name == n && arg.Fits(m.parameter)) return &m;
  return nullptr;
}

bool TypeInfo::HasArgumentMethod(std::string_view n) const {
  for (auto& m : argumentMethods)
    if (m.name == n) return true;
  return false;
}

bool TypeRegistry::AddCallByName(std::type_index type, std::string name) {
  callsByName_[type].push_back(std::move(name));
  return true;
}

const std::vector<std::string>* TypeRegistry::CallsByName(std::type_index type) const {
  auto it = callsByName_.find(type);
  return it == callsByName_.end() ? nullptr : &it->second;
}

void AddField(TypeInfo& info, FieldInfo* field, const char* name) {
  std::unique_ptr<FieldInfo> owned(field);
  owned->name = name;
  for (auto& existing : info.fields)
    if (existing->name == owned->name) {
      // The new field takes the old one's place in the order, and the old FieldInfo is destroyed
      // here, so a pointer to it from an earlier FindField must not be used again.
      existing = std::move(owned);
      return;
    }
  info.fields.push_back(std::move(owned));
}

void AddMethod(TypeInfo& info, const char* name, void (Component::*fn)()) {
  // One callable type for every class's methods, so each method adds no code of its own.
  info.methods.push_back({name, [fn](Component* c) { (c->*fn)(); }});
}

// The constant result lets a registration initialise a namespace-scope variable, which runs it at
// start-up.
bool TypeRegistry::AddStaticMethod(StaticMethodInfo m) {
  staticMethods_.push_back(std::move(m));
  return true;
}

const StaticMethodInfo* TypeRegistry::FindStaticMethod(std::string_view className, std::string_view name,
                                                       const MethodArgument& arg) const {
  for (auto& m : staticMethods_)
    if (m.className == className && m.name == name && m.parameter == arg.kind) return &m;
  for (auto& m : staticMethods_)
    if (m.className == className && m.name == name && arg.Fits(m.parameter)) return &m;
  return nullptr;
}

bool TypeRegistry::HasStaticMethod(std::string_view className, std::string_view name) const {
  for (auto& m : staticMethods_)
    if (m.className == className && m.name == name) return true;
  return false;
}

bool StaticMethod(const char* className, const char* name, void (*fn)()) {
  return TypeRegistry::Get().AddStaticMethod({className, name, ArgumentKind::None, [fn](const MethodArgument&) { fn(); }});
}
bool StaticMethod(const char* className, const char* name, void (*fn)(bool)) {
  return TypeRegistry::Get().AddStaticMethod(
      {className, name, ArgumentKind::Bool, [fn](const MethodArgument& a) { fn(a.boolValue); }});
}
bool StaticMethod(const char* className, const char* name, void (*fn)(int)) {
  return TypeRegistry::Get().AddStaticMethod(
      {className, name, ArgumentKind::Int, [fn](const MethodArgument& a) { fn(a.intValue); }});
}
bool StaticMethod(const char* className, const char* name, void (*fn)(float)) {
  // AsFloat, because the fallback pass may choose this overload for an argument of another kind,
  // such as an int.
  return TypeRegistry::Get().AddStaticMethod(
      {className, name, ArgumentKind::Float, [fn](const MethodArgument& a) { fn(a.AsFloat()); }});
}
bool StaticMethod(const char* className, const char* name, void (*fn)(const std::string&)) {
  return TypeRegistry::Get().AddStaticMethod(
      {className, name, ArgumentKind::Text, [fn](const MethodArgument& a) { fn(a.textValue); }});
}

// Built on the first call, so registrations in static initialisers work whichever source file's
// run first.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(const char* name, std::type_index type) {
  // A repeated type gets its existing entry back, and the new name is ignored.
  if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* added = info.get();
  types_.push_back(std::move(info));
  byType_.emplace(type, added);
  // The key views the string inside the heap-held TypeInfo, which stays put when types_ grows;
  // changing that name later would break the lookup.
  byName_.emplace(std::string_view(added->name), added);  // the first of a name wins, as before
  return *added;
}

// This lookup does not reach the later of two types that share a name; the one by type_index does.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace eng
