/*
 * Holds a JSON value as a type tag and a union in which a string, list or object is one heap
 * allocation owned by that value. The tag decides which union member is live, so construction,
 * assignment and Release keep the two in step. Objects are vectors sorted by unique key: lookups,
 * inserts and erasures binary-search them, and a bulk build sorts once. Reads that miss return a
 * shared null, while writes that miss land in a per-thread throwaway value, so lookups can be
 * chained without checking each step.
 */
#include "engine/core/Json.h"

#include <algorithm>

namespace eng {
namespace {

const Json& NullValue() {
  static const Json null;
  return null;
}

const std::vector<JsonMember>& NoMembers() {
  static const std::vector<JsonMember> none;
  return none;
}

bool KeyBefore(const JsonMember& m, std::string_view key) { return std::string_view(m.key) < key; }

// Where writes go that have no place in a value (a member of a text, an item past the end).
Json& Scratch() {
  // Reset at each call: a write made through an earlier miss is gone at the next one, and a
  // reference kept from it then sees the new content. Being per thread, it needs no lock.
  static thread_local Json scratch;
  scratch = Json();
  return scratch;
}

}  // namespace

Json::Json(const char* s) : Json(std::string_view(s ? s : "")) {}

Json::Json(std::string_view s) : type_(Type::String) { value_.s = new std::string(s); }

Json::Json(std::string&& s) : type_(Type::String) { value_.s = new std::string(std::move(s)); }

// Copying the union as it is suffices for null, booleans and numbers. For the three owning types
// the copied pointer still belongs to `other`, so it is replaced by a deep copy; otherwise both
// destructors would delete it.
Json::Json(const Json& other) : type_(other.type_), value_(other.value_) {
  switch (type_) {
    case Type::String: value_.s = new std::string(*other.value_.s); break;
    case Type::Array: value_.a = new std::vector<Json>(*other.value_.a); break;
    case Type::Object: value_.o = new std::vector<JsonMember>(*other.value_.o); break;
    default: break;
  }
}

Json& Json::operator=(const Json& other) {
  // The copy is complete before the move assignment releases the old content, so a value can be
  // assigned one of its own members.
  if (this != &other) *this = Json(other);
  return *this;
}

Json& Json::operator=(Json&& other) noexcept {
  if (this != &other) {
    // `other` may live inside this value (v = v["key"]): taken out before this one goes.
    Json taken(std::move(other));
    Release();
    type_ = taken.type_;
    value_ = taken.value_;
    // The pointer now belongs to this value; with its old tag, `taken` would delete it on leaving
    // the block.
    taken.type_ = Type::Null;
  }
  return *this;
}

void Json::Release() {
  switch (type_) {
    case Type::String: delete value_.s; break;
    case Type::Array: delete value_.a; break;
    case Type::Object: delete value_.o; break;
    default: break;
  }
  // The stale pointer stays in the union but is not read under a null tag, so a second Release
  // deletes nothing.
  type_ = Type::Null;
}

Json Json::Array() {
  Json j;
  j.type_ = Type::Array;
  j.value_.a = new std::vector<Json>();
  return j;
}

Json Json::Array(std::initializer_list<Json> items) {
  Json j = Array();
  j.value_.a->assign(items.begin(), items.end());
  return j;
}

Json Json::Object() {
  Json j;
  j.type_ = Type::Object;
  j.value_.o = new std::vector<JsonMember>();
  return j;
}

Json Json::Object(std::initializer_list<std::pair<std::string_view, Json>> members) {
  Json j = Object();
  // Going through operator[] sorts the members whatever order they come in, and a repeated key
  // keeps its last value.
  for (const auto& [key, value] : members) j[key] = value;
  return j;
}

namespace {

// Orders members by key, those of the same key kept in the order given. A merge sort of their
// places: n log n for an object of any size, and far less code than std::stable_sort's.
void SortByKey(std::vector<JsonMember>& members) {
  const size_t n = members.size();
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = !(members[i].key < members[i - 1].key);
  if (sorted) return;
  // The passes move indices, so each member itself moves just once, at the end. Keys c, a, b:
  // width 1 gives the order 1, 0, 2 and width 2 gives 1, 2, 0.
  std::vector<size_t> order(n), merged(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n covers a short last run: with n = 5, width 2 and lo = 4, mid and hi are both
      // 5 and the run is copied through.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      // The right-hand run goes first only when its key is strictly smaller. That keeps equal keys
      // in the order given, which ObjectFromMembers needs to find the last one.
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) merged[out++] = members[order[b]].key < members[order[a]].key ? order[b++] : order[a++];
      while (a < mid) merged[out++] = order[a++];
      while (b < hi) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
  std::vector<JsonMember> result;
  result.reserve(n);
  for (size_t i : order) result.push_back(std::move(members[i]));
  members.swap(result);
}

}  // namespace

Json Json::ObjectFromMembers(std::vector<JsonMember>&& members) {
  SortByKey(members);
  // Of a run of equal keys the last one stays.
  size_t kept = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
    // `kept` never passes i, so a move overwrites only a slot already dealt with. Keys a, a, b:
    // index 0 is skipped, 1 moves to 0, 2 moves to 1, and the resize leaves two.
    if (kept != i) members[kept] = std::move(members[i]);
    ++kept;
  }
  members.resize(kept);
  Json j;
  j.type_ = Type::Object;
  j.value_.o = new std::vector<JsonMember>(std::move(members));
  return j;
}

double Json::AsDouble() const {
  switch (type_) {
    case Type::Integer: return double(value_.i);
    case Type::Unsigned: return double(value_.u);
    case Type::Float: return value_.d;
    default: return 0;
  }
}

int64_t Json::AsInt64() const {
  switch (type_) {
    case Type::Integer: return value_.i;
    // SetUnsigned uses this type only above INT64_MAX, so the value is out of range here.
    case Type::Unsigned: return INT64_MAX;
    case Type::Float: {
      const double d = value_.d;
      // NaN is the one value not equal to itself. It and both ends of the range are handled before
      // the cast, which is undefined for a double that does not fit.
      if (!(d == d)) return 0;
      // As a double this literal rounds to 2^63, the first value past the range.
      if (d >= 9223372036854775807.0) return INT64_MAX;
      if (d <= -9223372036854775808.0) return INT64_MIN;
      return int64_t(d);
    }
    default: return 0;
  }
}

int Json::AsInt() const {
  const int64_t v = AsInt64();
  // Held in range, not wrapped: 3000000000 gives 2147483647.
  return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

const std::string& Json::AsString() const {
  static const std::string empty;
  return type_ == Type::String ? *value_.s : empty;
}

size_t Json::size() const {
  if (type_ == Type::Array) return value_.a->size();
  if (type_ == Type::Object) return value_.o->size();
  return 0;
}

const Json& Json::operator[](size_t i) const {
  if (type_ != Type::Array || i >= value_.a->size()) return NullValue();
  return (*value_.a)[i];
}

Json& Json::Item(size_t i) {
  if (type_ != Type::Array || i >= value_.a->size()) return Scratch();
  return (*value_.a)[i];
}

// The item is taken by value, so a list can be given a copy of its own item even if the vector
// reallocates. A value that is neither null nor a list drops it.
void Json::PushBack(Json item) {
  if (type_ == Type::Null) *this = Array();
  if (type_ == Type::Array) value_.a->push_back(std::move(item));
}

const Json* Json::Find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  const auto& m = *value_.o;
  // This finds the first key not less than `key`, which may be a larger one or the end, hence both
  // checks below.
  auto it = std::lower_bound(m.begin(), m.end(), key, KeyBefore);
  return it != m.end() && it->key == key ? &it->value : nullptr;
}

std::string_view Json::TextOr(std::string_view key, std::string_view fallback) const {
  const Json* v = Find(key);
  // The view points into the member's own text, so it lasts only until that member is changed or
  // removed.
  return v && v->IsString() ? std::string_view(v->AsString()) : fallback;
}

double Json::NumberOr(std::string_view key, double fallback) const {
  const Json* v = Find(key);
  return v && v->IsNumber() ? v->AsDouble() : fallback;
}

bool Json::BoolOr(std::string_view key, bool fallback) const {
  const Json* v = Find(key);
  return v && v->IsBool() ? v->AsBool() : fallback;
}

const Json& Json::operator[](std::string_view key) const {
  const Json* v = Find(key);
  return v ? *v : NullValue();
}

Json& Json::operator[](std::string_view key) {
  if (type_ == Type::Null) *this = Object();
  if (type_ != Type::Object) return Scratch();
  auto& m = *value_.o;
  auto it = std::lower_bound(m.begin(), m.end(), key, KeyBefore);
  // Inserting at the place found keeps the members sorted. It can shift or reallocate them, so
  // references to other members must not be held across this call.
  if (it == m.end() || it->key != key) it = m.insert(it, JsonMember{std::string(key), Json()});
  return it->value;
}

bool Json::Erase(std::string_view key) {
  if (type_ != Type::Object) return false;
  auto& m = *value_.o;
  auto it = std::lower_bound(m.begin(), m.end(), key, KeyBefore);
  if (it == m.end() || it->key != key) return false;
  m.erase(it);
  return true;
}

// For a value that is no list both ends are null pointers, so a range-for runs zero times.
const Json* Json::begin() const { return type_ == Type::Array ? value_.a->data() : nullptr; }
const Json* Json::end() const { return type_ == Type::Array ? value_.a->data() + value_.a->size() : nullptr; }
Json* Json::begin() { return type_ == Type::Array ? value_.a->data() : nullptr; }
Json* Json::end() { return type_ == Type::Array ? value_.a->data() + value_.a->size() : nullptr; }

const std::vector<JsonMember>& Json::Members() const { return type_ == Type::Object ? *value_.o : NoMembers(); }

bool operator==(const Json& a, const Json& b) {
  if (a.IsNumber() && b.IsNumber()) {
    // Integers are compared exactly, since as doubles 9007199254740992 and 9007199254740993 would
    // be equal. The types may be compared first because one integer always gets the same type.
    if (a.IsInteger() && b.IsInteger()) return a.type_ == b.type_ && a.value_.i == b.value_.i;
    return a.AsDouble() == b.AsDouble();
  }
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Json::Type::Null: return true;
    case Json::Type::Bool: return a.value_.b == b.value_.b;
    case Json::Type::String: return *a.value_.s == *b.value_.s;
    case Json::Type::Array: return *a.value_.a == *b.value_.a;
    case Json::Type::Object: {
      const auto& x = *a.value_.o;
      const auto& y = *b.value_.o;
      if (x.size() != y.size()) return false;
      // Both sides are sorted with unique keys, so comparing place by place is enough.
      for (size_t i = 0; i < x.size(); ++i)
        if (x[i].key != y[i].key || !(x[i].value == y[i].value)) return false;
      return true;
    }
    default: return false;
  }
}

}  // namespace eng
