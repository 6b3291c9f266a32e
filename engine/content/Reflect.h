#pragma once
// Field and method reflection for components and records. Include in the .cpp that defines a
// type's Reflect hook. Content files set fields by these names; a bad value gives one error
// line and the field keeps its default.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/LoadContext.h"
#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

// Specialise to give an enum's names in value order: {"TapToPlay", "DragToPlay"}.
template <class E>
struct EnumNames;

// Finds the object a reference path names, relative to `from`: "Child/Grandchild",
// "../Sibling", ".", or "/Root/Child" from the top of the load.
GameObject* ResolvePath(GameObject* from, const std::string& path);
// Loads a template by resources path; empty when there is none.
Prefab LoadPrefab(const std::string& resourcesPath);

namespace detail {

template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(&T::Reflect)>> : std::true_type {};

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

bool ReadRecord(const std::type_info& type, void* object, const Json& v, LoadContext& ctx,
                std::string& err);
bool ReadFloats(const Json& v, float* out, int n, std::string& err);
bool ReadColor(const Json& v, Color& out, std::string& err);
bool ReadEnum(const Json& v, int& out, const char* const* names, size_t count, std::string& err);
bool ReadMethodArgument(const Json& v, MethodArgument& out, std::string& err);
std::string NumberText(double v);
void AddReference(LoadContext& ctx, const Json& v, bool (*apply)(void* slot, GameObject*, std::string&),
                  void* slot, bool& ok, std::string& err);

// What a reference field of type T* or Ref<T> names on the target object: the object, its
// transform or its component of type T (null, with the reason, when it has none).
template <class T>
T* ReferenceTarget(GameObject* o, std::string& e) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return o;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return &o->transform();
  } else {
    static_assert(std::is_base_of_v<Component, T>, "a reference names an object, a transform or a component");
    T* c = o->GetComponent<T>();
    if (!c) e = "the object has no such component";
    return c;
  }
}

// Sets a reference field (T* or Ref<T>) to what it names on the target object.
template <class Field, class T>
bool SetReference(void* slot, GameObject* o, std::string& e) {
  T* target = ReferenceTarget<T>(o, e);
  if (!target) return false;
  *static_cast<Field*>(slot) = target;
  return true;
}

template <class M>
bool ReadValue(M& out, const Json& v, LoadContext& ctx, std::string& err) {
  if constexpr (std::is_same_v<M, bool>) {
    if (!v.IsBool()) return err = "expected true or false", false;
    out = v.AsBool();
    return true;
  } else if constexpr (std::is_enum_v<M>) {
    if constexpr (HasEnumNames<M>::value) {
      int i = 0;
      if (!ReadEnum(v, i, EnumNames<M>::names, std::size(EnumNames<M>::names), err)) return false;
      out = static_cast<M>(i);
      return true;
    } else {
      if (!v.IsInteger()) return err = "expected an integer", false;
      out = static_cast<M>(v.AsInt());
      return true;
    }
  } else if constexpr (std::is_integral_v<M>) {
    if (!v.IsNumber()) return err = "expected an integer", false;
    double d = v.AsDouble();
    if (d != std::floor(d) || d < double(std::numeric_limits<M>::min()) ||
        d > double(std::numeric_limits<M>::max()))
      return err = "expected an integer in range", false;
    out = static_cast<M>(d);
    return true;
  } else if constexpr (std::is_floating_point_v<M>) {
    if (!v.IsNumber()) return err = "expected a number", false;
    out = static_cast<M>(v.AsDouble());
    return true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (!v.IsString()) return err = "expected a string", false;
    out = v.AsString();
    return true;
  } else if constexpr (std::is_same_v<M, MethodArgument>) {
    return ReadMethodArgument(v, out, err);
  } else if constexpr (std::is_same_v<M, Vec2>) {
    return ReadFloats(v, &out.x, 2, err);
  } else if constexpr (std::is_same_v<M, Vec3>) {
    return ReadFloats(v, &out.x, 3, err);
  } else if constexpr (std::is_same_v<M, Color>) {
    return ReadColor(v, out, err);
  } else if constexpr (std::is_same_v<M, Quat>) {
    Vec3 e;
    if (!ReadFloats(v, &e.x, 3, err)) return false;
    out = Quat::Euler(e);
    return true;
  } else if constexpr (std::is_same_v<M, Prefab>) {
    if (!v.IsString()) return err = "expected a template path", false;
    out = LoadPrefab(v.AsString());
    if (!out) return err = "no template at \"" + v.AsString() + "\"", false;
    return true;
  } else if constexpr (std::is_pointer_v<M> &&
                       (std::is_same_v<M, GameObject*> || std::is_same_v<M, Transform*> ||
                        std::is_base_of_v<Component, std::remove_pointer_t<M>>)) {
    bool ok = true;
    AddReference(ctx, v, &SetReference<M, std::remove_pointer_t<M>>, &out, ok, err);
    return ok;
  } else if constexpr (IsRef<M>::value) {
    // Filled from the same paths as a pointer, once the whole tree exists; the target's id is
    // taken then, while it surely lives.
    bool ok = true;
    AddReference(ctx, v, &SetReference<M, std::remove_pointer_t<decltype(out.get())>>, &out, ok, err);
    return ok;
  } else if constexpr (IsVector<M>::value) {
    if (!v.IsArray()) return err = "expected a list", false;
    out.clear();
    out.resize(v.size());  // sized first: references keep pointing at stable elements
    for (size_t i = 0; i < v.size(); ++i) {
      std::string e;
      if (!ReadValue(out[i], v[i], ctx, e)) {
        err = "item " + std::to_string(i) + ": " + e;
        return false;
      }
    }
    return true;
  } else if constexpr (HasReflect<M>::value) {
    return ReadRecord(typeid(M), &out, v, ctx, err);
  } else {
    static_assert(sizeof(M) == 0, "no content reader for this field type");
  }
}

// Every field a TypeBuilder registers is one of these: the member pointer and the reader of the
// member's type. One class for all of them, and one reader per holder and member type rather
// than per class and member, keeps the registrations' code and type data small (a class per
// field type gave each its own vtable and RTTI name in the browser build).
struct MemberField final : FieldInfo {
  using Reader = bool (*)(const MemberField& field, void* object, const Json& v, LoadContext& ctx,
                          std::string& err);
  Reader read = nullptr;
  // The bytes of the member pointer (M H::*), copied back into that type by the reader.
  alignas(std::ptrdiff_t) unsigned char member[sizeof(std::ptrdiff_t)] = {};
  void (*safe)() = nullptr;        // a checked number's rule, as M (*)(M given, M current)
  const char* expected = nullptr;  // what that rule takes a sound value to be
  std::vector<const char*> names;  // a named enum's names in value order
  bool Read(void* object, const Json& v, LoadContext& ctx, std::string& err) const override {
    return read(*this, object, v, ctx, err);
  }
};

// Adds a field of this kind (out of line: every registration calls it, once, at start-up).
MemberField& AddMemberField(TypeInfo& info, const char* name, const void* member, size_t size,
                            MemberField::Reader read);
// The content error of a checked number whose rule changed what content gave.
void ReportUsedNumber(const MemberField& field, LoadContext& ctx, double given, double used);

// What a field's member pointer is taken from: components arrive as their Component base, so
// the pointer is one to a member of Component (the compiler folds in where the class puts that
// base); records arrive as their own address.
template <class T>
using FieldHolder = std::conditional_t<std::is_base_of_v<Component, T>, Component, T>;

template <class H, class M>
M& Slot(const MemberField& f, void* object) {
  M H::*member = nullptr;
  static_assert(sizeof member <= sizeof f.member);
  std::memcpy(&member, f.member, sizeof member);
  return static_cast<H*>(object)->*member;
}

template <class H, class M>
bool ReadMember(const MemberField& f, void* object, const Json& v, LoadContext& ctx, std::string& err) {
  return ReadValue(Slot<H, M>(f, object), v, ctx, err);
}

// A number field with a rule: `safe` turns what content gave into the value to use (the same
// value when it is sound). A value the rule changes is one content error naming what was
// expected and what is used, and the load goes on with the safe value.
template <class H, class M>
bool ReadCheckedNumber(const MemberField& f, void* object, const Json& v, LoadContext& ctx, std::string& err) {
  M given{};
  if (!ReadValue(given, v, ctx, err)) return false;
  M& slot = Slot<H, M>(f, object);
  const M used = reinterpret_cast<M (*)(M, M)>(f.safe)(given, slot);
  slot = used;
  if (!(used == given)) ReportUsedNumber(f, ctx, double(given), double(used));
  return true;
}

template <class H, class E>
bool ReadNamedEnum(const MemberField& f, void* object, const Json& v, LoadContext&, std::string& err) {
  int i = 0;
  if (!ReadEnum(v, i, f.names.data(), f.names.size(), err)) return false;
  Slot<H, E>(f, object) = static_cast<E>(i);
  return true;
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C>
  TypeBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    Add<M>(name, member, &detail::ReadMember<H, M>);
    return *this;
  }

  // A number field whose value passes `safe` (see ReadCheckedNumber); `expected` says what a
  // sound value is, for the error line: "a number above 0".
  template <class M, class C>
  TypeBuilder& Field(const char* name, M C::*member, M (*safe)(M given, M current), const char* expected) {
    static_assert(std::is_base_of_v<C, T> && std::is_arithmetic_v<M>);
    detail::MemberField& f = Add<M>(name, member, &detail::ReadCheckedNumber<H, M>);
    f.safe = reinterpret_cast<void (*)()>(safe);
    f.expected = expected;
    return *this;
  }

  // An enum field read from its names, given in value order.
  template <class E, class C>
  TypeBuilder& Enum(const char* name, E C::*member, std::initializer_list<const char*> names) {
    static_assert(std::is_base_of_v<C, T>);
    Add<E>(name, member, &detail::ReadNamedEnum<H, E>).names.assign(names.begin(), names.end());
    return *this;
  }

  // A method callable by name (delayed calls, animation events, button bindings).
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    AddMethod(info_, name, static_cast<void (Component::*)()>(static_cast<void (T::*)()>(fn)));
    return *this;
  }

  // A method that takes one argument from content: bool, int, float or text.
  template <class C, class A>
  TypeBuilder& MethodWith(const char* name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using P = std::remove_cv_t<std::remove_reference_t<A>>;
    ArgumentMethodInfo m;
    m.name = name;
    if constexpr (std::is_same_v<P, bool>) {
      m.parameter = ArgumentKind::Bool;
      m.call = [fn](Component* c, const MethodArgument& a) { (static_cast<T*>(c)->*fn)(a.boolValue); };
    } else if constexpr (std::is_same_v<P, int>) {
      m.parameter = ArgumentKind::Int;
      m.call = [fn](Component* c, const MethodArgument& a) { (static_cast<T*>(c)->*fn)(a.intValue); };
    } else if constexpr (std::is_same_v<P, float>) {
      m.parameter = ArgumentKind::Float;
      m.call = [fn](Component* c, const MethodArgument& a) { (static_cast<T*>(c)->*fn)(a.AsFloat()); };
    } else if constexpr (std::is_same_v<P, std::string>) {
      m.parameter = ArgumentKind::Text;
      m.call = [fn](Component* c, const MethodArgument& a) { (static_cast<T*>(c)->*fn)(a.textValue); };
    } else {
      static_assert(sizeof(A) == 0, "content can hand a method only a bool, int, float or text");
    }
    info_.argumentMethods.push_back(std::move(m));
    return *this;
  }

  // Takes over the fields and methods a base class registers in its own Reflect hook.
  template <class B>
  TypeBuilder& Base() {
    TypeInfo scratch;
    TypeBuilder<B> b(scratch);
    B::Reflect(b);
    for (auto& f : scratch.fields) {
      std::string fieldName = f->name;
      AddField(info_, f.release(), fieldName.c_str());
    }
    for (auto& m : scratch.methods) info_.methods.push_back(m);
    for (auto& m : scratch.argumentMethods) info_.argumentMethods.push_back(m);
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  using H = detail::FieldHolder<T>;

  template <class M, class C>
  detail::MemberField& Add(const char* name, M C::*member, detail::MemberField::Reader read) {
    M H::*held = static_cast<M H::*>(static_cast<M T::*>(member));
    return detail::AddMemberField(info_, name, &held, sizeof held, read);
  }

  TypeInfo& info_;
};

template <class T>
TypeRegistrar<T>::TypeRegistrar(const char* name) {
  TypeInfo& info = TypeRegistry::Get().Add(name, typeid(T));
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.stepCallbacks = Component::StepCallbacksOf<T>();
  }
  TypeBuilder<T> b(info);
  T::Reflect(b);
}

}  // namespace eng
