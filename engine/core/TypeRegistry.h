#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/MethodArgument.h"

namespace eng {

class Component;
class Json;
struct LoadContext;

// One field that content files can set. `object` is the address of the component or record
// that holds it. Read reports a problem in `error` ("expected a number") and returns false.
struct FieldInfo {
  std::string name;
  virtual ~FieldInfo() = default;
  virtual bool Read(void* object, const Json& value, LoadContext& ctx,
                    std::string& error) const = 0;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component*)> call;
};

// A method that takes one argument from content (a button's binding).
struct ArgumentMethodInfo {
  std::string name;
  ArgumentKind parameter = ArgumentKind::None;
  std::function<void(Component*, const MethodArgument&)> call;
};

// An operation of a class with no object (GameManager.RateUs), callable by name from content.
struct StaticMethodInfo {
  std::string className, name;
  ArgumentKind parameter = ArgumentKind::None;
  std::function<void(const MethodArgument&)> call;
};

// What the engine knows about a component class or a plain record (Pool, Sound, ...).
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;  // none for records
  uint8_t stepCallbacks = 7;  // Component::StepCallback bits the class overrides
  std::vector<std::unique_ptr<FieldInfo>> fields;
  std::vector<MethodInfo> methods;
  std::vector<ArgumentMethodInfo> argumentMethods;
  // Checks a component of this type once the load that made it has resolved every reference
  // (a button's click bindings); each problem is one content error line.
  std::function<void(const Component&, LoadContext&)> checkLoaded;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // The overload of `n` that `arg` fits; nullptr when there is none.
  const ArgumentMethodInfo* FindArgumentMethod(std::string_view n, const MethodArgument& arg) const;
  bool HasArgumentMethod(std::string_view n) const;
};

// Names `field` and adds it to `info` (owning it), in place of a field of that name if there is
// one (a class's own field over its base's). Out of line: every registration calls it, and
// the registrations run once, at start-up, so their code is kept small.
void AddField(TypeInfo& info, FieldInfo* field, const char* name);
// Adds a method callable by name; out of line for the same reason.
void AddMethod(TypeInfo& info, const char* name, void (Component::*fn)());

// The one registry from type names to classes, fields and methods.
class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(const char* name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

  // Static operations, registered at start-up (ENG_REGISTER_STATIC_METHOD).
  bool AddStaticMethod(StaticMethodInfo m);
  // The overload of className.name that `arg` fits; nullptr when there is none.
  const StaticMethodInfo* FindStaticMethod(std::string_view className, std::string_view name,
                                           const MethodArgument& arg) const;
  bool HasStaticMethod(std::string_view className, std::string_view name) const;

  // Methods that code calls by name on a type (a delayed call): checked against the type's
  // methods whenever a load makes a component of it, so a misspelling is found at load.
  bool AddCallByName(std::type_index type, std::string name);
  const std::vector<std::string>* CallsByName(std::type_index type) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  // Every component of every copy a load makes is looked up by name: a hash, not a walk.
  std::unordered_map<std::string_view, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::vector<StaticMethodInfo> staticMethods_;
  std::unordered_map<std::type_index, std::vector<std::string>> callsByName_;
};

// Declares, beside the code that calls them by name, the methods of T it calls:
//   const bool kChecked = eng::CalledByName<UIManager>({kShowSuccessPanel, kShowFailPanel});
template <class T>
bool CalledByName(std::initializer_list<const char*> names) {
  for (const char* n : names) TypeRegistry::Get().AddCallByName(typeid(T), n);
  return true;
}

// Registers static operations of a class with no object, for content to bind by name.
//   void GameManager::RateUs();  ->  eng::StaticMethod("GameManager", "RateUs", &GameManager::RateUs)
bool StaticMethod(const char* className, const char* name, void (*fn)());
bool StaticMethod(const char* className, const char* name, void (*fn)(bool));
bool StaticMethod(const char* className, const char* name, void (*fn)(int));
bool StaticMethod(const char* className, const char* name, void (*fn)(float));
bool StaticMethod(const char* className, const char* name, void (*fn)(const std::string&));

// Calls the Reflect hook of T at start-up; see engine/content/Reflect.h for TypeBuilder.
template <class T>
struct TypeRegistrar {
  explicit TypeRegistrar(const char* name);
};

}  // namespace eng

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
// In the component's .cpp, after including engine/content/Reflect.h:
//   ENG_REGISTER_COMPONENT(LevelManager);
//   void LevelManager::Reflect(eng::TypeBuilder<LevelManager>& t) { t.Field("levelCount", ...); }
#define ENG_REGISTER_COMPONENT(T) \
  static const ::eng::TypeRegistrar<T> ENG_CONCAT(engTypeRegistrar_, __LINE__)(#T)
#define ENG_REGISTER_RECORD(T) ENG_REGISTER_COMPONENT(T)
