#pragma once
// A JSON value as content files, saves of state and the test tools hold it: null, true/false,
// a number, a text, a list or an object. Integers are kept apart from other numbers, so an
// integer read back is exactly the integer written. Objects keep their members ordered by key
// (a key given twice keeps its last value): content is read and state files are written in
// that order, so the same data always gives the same load and the same text.
// Reading text is JsonRead.h, writing it JsonWrite.h.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

struct JsonMember;

class Json {
 public:
  enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : type_(Type::Bool) { value_.b = b; }
  // Every integer type (not bool): negative ones as a signed integer, others unsigned only
  // above the signed range, so the same number always has the same type.
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Json(T v) {
    if constexpr (std::is_signed_v<T>) SetInteger(int64_t(v));
    else SetUnsigned(uint64_t(v));
  }
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  Json(T v) : type_(Type::Float) {
    value_.d = double(v);
  }
  Json(const char* s);
  Json(std::string_view s);
  Json(const std::string& s) : Json(std::string_view(s)) {}
  Json(std::string&& s);

  Json(const Json& other);
  Json(Json&& other) noexcept : type_(other.type_), value_(other.value_) { other.type_ = Type::Null; }
  Json& operator=(const Json& other);
  Json& operator=(Json&& other) noexcept;
  ~Json() { Release(); }

  static Json Array();
  static Json Array(std::initializer_list<Json> items);
  static Json Object();
  static Json Object(std::initializer_list<std::pair<std::string_view, Json>> members);

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Unsigned || type_ == Type::Float; }
  bool IsInteger() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }

  // The value as the type asked; a value of another type gives false, 0 or "" (callers check
  // the type first where it matters).
  bool AsBool() const { return type_ == Type::Bool && value_.b; }
  double AsDouble() const;
  float AsFloat() const { return float(AsDouble()); }
  // An integer as it is; a float truncated toward zero and held in range.
  int64_t AsInt64() const;
  uint64_t AsUint64() const { return type_ == Type::Unsigned ? value_.u : uint64_t(AsInt64()); }
  int AsInt() const;
  const std::string& AsString() const;

  // Lists and objects: how many items or members (0 for every other value).
  size_t size() const;
  bool empty() const { return size() == 0; }

  // List items; out of range (or not a list) reads as null.
  const Json& operator[](size_t i) const;
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  const Json& operator[](T i) const {
    return (*this)[size_t(i)];
  }
  // A list item to change; out of range (or not a list), a scratch value that is no item.
  // (Also keeps v[0] on a value that is not const from reading as a member name.)
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Json& operator[](T i) {
    return Item(size_t(i));
  }
  // Appends to a list (a null value becomes one first).
  void PushBack(Json item);

  // Object members: the value of `key`, or nullptr where there is none (or this is no object).
  const Json* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // A member's value where it is there with that type, else `fallback`.
  std::string_view TextOr(std::string_view key, std::string_view fallback) const;
  double NumberOr(std::string_view key, double fallback) const;
  bool BoolOr(std::string_view key, bool fallback) const;
  // The value of `key`, null where there is none.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  // The member `key`, made (null) where there is none; a null value becomes an object first.
  Json& operator[](std::string_view key);
  Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }
  // Removes `key`; false where there was none.
  bool Erase(std::string_view key);

  // A list's items; empty for every other value.
  const Json* begin() const;
  const Json* end() const;
  Json* begin();
  Json* end();
  // An object's members, ordered by key; empty for every other value.
  const std::vector<JsonMember>& Members() const;

  // The same type and value: integers and floats of the same number are equal, members in
  // any order.
  friend bool operator==(const Json& a, const Json& b);

  // Builds an object from members in any order: sorted by key, a repeated key keeps its last
  // value. For the reader, which would otherwise insert every member in order.
  static Json ObjectFromMembers(std::vector<JsonMember>&& members);

 private:
  void Release();
  Json& Item(size_t i);
  void SetInteger(int64_t v) {
    type_ = Type::Integer;
    value_.i = v;
  }
  void SetUnsigned(uint64_t v) {
    if (v <= uint64_t(INT64_MAX)) return SetInteger(int64_t(v));
    type_ = Type::Unsigned;
    value_.u = v;
  }

  Type type_ = Type::Null;
  union Value {
    bool b;
    int64_t i;
    uint64_t u;
    double d;
    std::string* s;
    std::vector<Json>* a;
    std::vector<JsonMember>* o;
  } value_{};
};

struct JsonMember {
  std::string key;
  Json value;
};

}  // namespace eng
