/*
 * Turns one integer, float, boolean or text into the bytes of a save file and back. Encoding
 * appends header, record, value and end byte through a Writer; decoding walks a Reader over the
 * same sequence, and the first mismatch ends it with false. Numbers and booleans share one boxed
 * prefix, written and checked by a pair of functions that must stay in step, while a text uses a
 * shorter record of its own. The class name and the primitive type must both match, so a file
 * saved as one type is refused when read as another.
 */
#include "game/flow/SaveStream.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace game {
namespace {

// Record and type numbers of the MS-NRBF format.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kSystemClassWithMembersAndTypes = 4;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveBoolean = 1;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr uint8_t kPrimitiveSingle = 11;

// What this writer puts in the ids; the reader accepts any id a valid stream may carry.
constexpr int32_t kRootObjectId = 1;
constexpr int32_t kNoHeaders = -1;
constexpr char kMemberName[] = "m_value";

// Appends to a caller's buffer, so a buffer kept between saves is reused without allocating.
class Writer {
 public:
  // Clearing here makes each encode replace the old contents while the capacity stays. The Writer
  // only refers to the buffer, which must outlive it.
  explicit Writer(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
  void Byte(uint8_t b) { bytes_.push_back(b); }
  void Int32(int32_t v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    // Lowest byte first whatever the machine's own order, so 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Float(float v) {
    int32_t bits;
    // Stores the bit pattern, not a converted number, so the value survives exactly: 1.0f is
    // 0x3F800000 and is written 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    Int32(bits);
  }
  // Length as a 7-bit variable-length integer, then the UTF-8 bytes.
  void LengthPrefixed(std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    // Seven bits go out at a time, lowest first, with the high bit meaning that more follow. A
    // length of 300 gives AC, then 300 >> 7 = 2 gives 02.
    while (n >= 0x80) {
      Byte(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    Byte(static_cast<uint8_t>(n));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// A cursor over bytes it does not own. Every read checks the remaining size first and returns
// nullopt when too little is left, so pos_ never passes size_ and size_ - pos_ cannot wrap round.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  std::optional<uint8_t> Byte() {
    if (pos_ >= size_) return std::nullopt;
    return data_[pos_++];
  }
  std::optional<int32_t> Int32() {
    if (size_ - pos_ < 4) return std::nullopt;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    int32_t v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  // At most 5 length bytes, and the fifth may only hold the top bits of a 31-bit length.
  std::optional<std::string> LengthPrefixed() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      auto b = Byte();
      if (!b) return std::nullopt;
      // Four bytes have supplied 28 bits by now. The limit of 0x07 keeps the length at or below
      // 0x7FFFFFFF, and also refuses a fifth byte that asks for a sixth.
      if (i == 4) {
        if (*b > 0x07) return std::nullopt;
        length |= static_cast<uint32_t>(*b) << 28;
        break;
      }
      length |= static_cast<uint32_t>(*b & 0x7F) << (7 * i);
      if (!(*b & 0x80)) break;
    }
    // Must come before the string is built: a short file claiming a huge length is refused without
    // allocating or reading past the end.
    if (length > size_ - pos_) return std::nullopt;
    std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return s;
  }
  bool Expect(uint8_t want) {
    auto b = Byte();
    return b && *b == want;
  }
  bool AtEnd() const { return pos_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void WriteHeader(Writer& w) {
  w.Byte(kSerializedStreamHeader);
  w.Int32(kRootObjectId);
  w.Int32(kNoHeaders);
  w.Int32(1);  // major version
  w.Int32(0);  // minor version
}

// Returns the root id. Any header id is accepted: a header array would show up as extra
// records, which the callers reject.
std::optional<int32_t> ReadHeader(Reader& r) {
  if (!r.Expect(kSerializedStreamHeader)) return std::nullopt;
  auto rootId = r.Int32();
  auto headerId = r.Int32();
  auto major = r.Int32();
  auto minor = r.Int32();
  if (!rootId || !headerId || !major || !minor) return std::nullopt;
  if (*major != 1 || *minor != 0) return std::nullopt;
  return rootId;
}

// The root object must be the one this stream holds; 0 is never a valid object id.
bool IsRootObject(std::optional<int32_t> objectId, int32_t rootId) {
  // An empty objectId means the stream ended before the id, and counts as a mismatch.
  return objectId && *objectId != 0 && *objectId == rootId;
}

// The end byte must also be the last one, so a valid stream with anything after it is refused.
bool ReadEnd(Reader& r) { return r.Expect(kMessageEnd) && r.AtEnd(); }

// Writes everything before the value. The caller must append the raw value next and then
// kMessageEnd, since a primitive member has no record of its own.
void WriteBoxedHeader(Writer& w, const char* className, uint8_t primitiveType) {
  WriteHeader(w);
  w.Byte(kSystemClassWithMembersAndTypes);
  w.Int32(kRootObjectId);
  w.LengthPrefixed(className);
  w.Int32(1);  // member count
  w.LengthPrefixed(kMemberName);
  w.Byte(kBinaryTypePrimitive);
  w.Byte(primitiveType);
}

// Reads everything of a boxed primitive up to its value; true when it is the wanted class.
bool ReadBoxedHeader(Reader& r, const char* className, uint8_t primitiveType) {
  auto rootId = ReadHeader(r);
  if (!rootId || !r.Expect(kSystemClassWithMembersAndTypes)) return false;
  if (!IsRootObject(r.Int32(), *rootId)) return false;
  auto name = r.LengthPrefixed();
  if (!name || *name != className) return false;
  auto memberCount = r.Int32();
  if (!memberCount || *memberCount != 1) return false;
  auto member = r.LengthPrefixed();
  if (!member || *member != kMemberName) return false;
  return r.Expect(kBinaryTypePrimitive) && r.Expect(primitiveType);
}

constexpr char kInt32Class[] = "System.Int32";
constexpr char kSingleClass[] = "System.Single";
constexpr char kBooleanClass[] = "System.Boolean";

}  // namespace

void EncodeSaveStream(int32_t value, std::vector<uint8_t>& out) {
  Writer w(out);
  WriteBoxedHeader(w, kInt32Class, kPrimitiveInt32);
  w.Int32(value);
  w.Byte(kMessageEnd);
}

void EncodeSaveStream(float value, std::vector<uint8_t>& out) {
  Writer w(out);
  WriteBoxedHeader(w, kSingleClass, kPrimitiveSingle);
  w.Float(value);
  w.Byte(kMessageEnd);
}

void EncodeSaveStream(bool value, std::vector<uint8_t>& out) {
  Writer w(out);
  WriteBoxedHeader(w, kBooleanClass, kPrimitiveBoolean);
  w.Byte(value ? 1 : 0);
  w.Byte(kMessageEnd);
}

// The text is not checked here, but decoding refuses invalid UTF-8, so a caller has to check it
// first, as SaveSystem::Save does.
void EncodeSaveStream(const std::string& value, std::vector<uint8_t>& out) {
  Writer w(out);
  WriteHeader(w);
  w.Byte(kBinaryObjectString);
  w.Int32(kRootObjectId);
  w.LengthPrefixed(value);
  w.Byte(kMessageEnd);
}

std::vector<uint8_t> EncodeSaveStream(int32_t value) {
  std::vector<uint8_t> out;
  EncodeSaveStream(value, out);
  return out;
}
std::vector<uint8_t> EncodeSaveStream(float value) {
  std::vector<uint8_t> out;
  EncodeSaveStream(value, out);
  return out;
}
std::vector<uint8_t> EncodeSaveStream(bool value) {
  std::vector<uint8_t> out;
  EncodeSaveStream(value, out);
  return out;
}
std::vector<uint8_t> EncodeSaveStream(const std::string& value) {
  std::vector<uint8_t> out;
  EncodeSaveStream(value, out);
  return out;
}

bool DecodeSaveStream(const uint8_t* data, size_t size, int32_t& out) {
  Reader r(data, size);
  if (!ReadBoxedHeader(r, kInt32Class, kPrimitiveInt32)) return false;
  auto value = r.Int32();
  // The end is checked before out is assigned, so a failed decode leaves the caller's value
  // untouched.
  if (!value || !ReadEnd(r)) return false;
  out = *value;
  return true;
}

bool DecodeSaveStream(const uint8_t* data, size_t size, float& out) {
  Reader r(data, size);
  if (!ReadBoxedHeader(r, kSingleClass, kPrimitiveSingle)) return false;
  auto bits = r.Int32();
  if (!bits || !ReadEnd(r)) return false;
  // Any bit pattern passes, NaN and infinities included; range checks such as RestoredMoney come
  // later.
  std::memcpy(&out, &*bits, 4);
  return true;
}

bool DecodeSaveStream(const uint8_t* data, size_t size, bool& out) {
  Reader r(data, size);
  if (!ReadBoxedHeader(r, kBooleanClass, kPrimitiveBoolean)) return false;
  auto value = r.Byte();
  // Only 0 and 1 count as a boolean; a byte of 2 makes the whole file invalid.
  if (!value || *value > 1 || !ReadEnd(r)) return false;
  out = *value == 1;
  return true;
}

bool DecodeSaveStream(const uint8_t* data, size_t size, std::string& out) {
  Reader r(data, size);
  auto rootId = ReadHeader(r);
  if (!rootId || !r.Expect(kBinaryObjectString)) return false;
  if (!IsRootObject(r.Int32(), *rootId)) return false;
  auto text = r.LengthPrefixed();
  if (!text || !IsValidUtf8(*text) || !ReadEnd(r)) return false;
  out = std::move(*text);
  return true;
}

bool IsValidUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // A continuation byte with no lead before it, or a byte of 0xF8 and above, cannot start a
      // character.
      return false;
    }
    // The lead and its extra bytes must all fit, or the loop below would read past the end. With
    // E2 82 alone, n - i is 2 and extra is 2, so it is refused.
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Indexed by the number of extra bytes, giving the lowest code point that needs that many. C0
    // AF decodes to 0x2F, below 0x80, so it is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace game
