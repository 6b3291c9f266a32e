/*
 * Parses JSON text into a Json value by recursive descent, with one read position moving forward
 * over the text. ReadValue picks the reading method from the first character, and lists and
 * objects call it again for their contents. On success a method leaves the position just past what
 * it read; on a fault the byte offset and message are recorded and false is passed straight up.
 * The offset is turned into a line and column only when the caller asked for the error. The
 * caller's value is replaced once reading has ended, by null on failure.
 */
#include "engine/core/JsonRead.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/DecimalRead.h"
#include "engine/core/Utf8.h"

namespace eng {

std::string JsonError::Text() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

namespace {

// Keeps a view of the text, which must outlive the reader. The position is not reset, so one
// reader serves one document.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool ReadDocument(Json& out) {
    // A UTF-8 byte order mark is not JSON space, so SkipSpace would stop at it.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    SkipSpace();
    if (!ReadValue(out, 0)) return false;
    SkipSpace();
    if (pos_ < text_.size()) return Fail("more text after the value");
    return true;
  }

  // Where the fault is, counted from the text's start.
  void Place(JsonError& e) const {
    e.line = 1;
    e.column = 1;
    for (size_t i = 0; i < errorAt_ && i < text_.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[i]);
      if (c == '\n') {
        ++e.line;
        e.column = 1;
      } else if ((c & 0xC0) != 0x80) {  // a UTF-8 continuation byte is not a character of its own
        ++e.column;
      }
    }
    e.what = what_;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The zero byte at the end lets callers test a character without a bounds check. A real zero
  // byte in the text looks the same, so AtEnd decides where the message differs.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Fail(const char* what) { return FailAt(pos_, what); }
  // Returns false so that callers can fail in one statement. The message is kept as a bare
  // pointer, so it must be a string literal or live as long as the reader.
  bool FailAt(size_t at, const char* what) {
    errorAt_ = at;
    what_ = what;
    return false;
  }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  bool ReadValue(Json& out, int depth) {
    if (AtEnd()) return Fail("the text ends where a value was expected");
    switch (text_[pos_]) {
      // `depth` counts the lists and objects around the value, so the outermost one is read at
      // depth 1. Plain values add nothing to it.
      case '{': return ReadObject(out, depth + 1);
      case '[': return ReadArray(out, depth + 1);
      case '"': {
        std::string s;
        if (!ReadString(s)) return false;
        out = Json(std::move(s));
        return true;
      }
      case 't': return ReadWord("true", Json(true), out);
      case 'f': return ReadWord("false", Json(false), out);
      case 'n': return ReadWord("null", Json(), out);
      default:
        if (text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9')) return ReadNumber(out);
        return Fail("expected a value");
    }
  }

  bool ReadWord(std::string_view word, Json value, Json& out) {
    // substr stops at the end of the text, so a cut-off "tru" simply does not match. What follows
    // the word is left to the caller: "truex" reads as true, and then the x is refused.
    if (text_.substr(pos_, word.size()) != word) return Fail("expected a value");
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  bool ReadArray(Json& out, int depth) {
    // Bounds the recursion and with it the stack: a long text of nothing but '[' would otherwise
    // go one call deeper per character.
    if (depth > kJsonMaxDepth) return Fail("lists and objects nested too deep");
    ++pos_;  // [
    out = Json::Array();
    SkipSpace();
    // Only here may ']' come in place of a value. After a comma the loop needs another one, so
    // "[1,]" fails with "expected a value".
    if (Peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      Json item;
      SkipSpace();
      if (!ReadValue(item, depth)) return false;
      out.PushBack(std::move(item));
      SkipSpace();
      if (AtEnd()) return Fail("the text ends inside a list");
      const char c = text_[pos_++];
      if (c == ']') return true;
      // The position has already passed the character, so the fault is placed one back.
      if (c != ',') return FailAt(pos_ - 1, "expected ',' or ']'");
    }
  }

  bool ReadObject(Json& out, int depth) {
    if (depth > kJsonMaxDepth) return Fail("lists and objects nested too deep");
    ++pos_;  // {
    std::vector<JsonMember> members;
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      out = Json::Object();
      return true;
    }
    for (;;) {
      SkipSpace();
      if (AtEnd()) return Fail("the text ends inside an object");
      // This is also where a comma before the closing brace is refused, because a name must follow
      // it.
      if (Peek() != '"') return Fail("expected a member name in quotes");
      JsonMember m;
      if (!ReadString(m.key)) return false;
      SkipSpace();
      if (Peek() != ':') return Fail(AtEnd() ? "the text ends inside an object" : "expected ':' after the member name");
      ++pos_;
      SkipSpace();
      if (!ReadValue(m.value, depth)) return false;
      members.push_back(std::move(m));
      SkipSpace();
      if (AtEnd()) return Fail("the text ends inside an object");
      const char c = text_[pos_++];
      if (c == '}') break;
      if (c != ',') return FailAt(pos_ - 1, "expected ',' or '}'");
    }
    // Sorting and dropping repeated keys happen here in one go, so the loop above accepts a key
    // given twice.
    out = Json::ObjectFromMembers(std::move(members));
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u"; -1 where they are not.
  int ReadHex4() {
    // The position never passes the end, so the subtraction cannot wrap. It moves on only when all
    // four digits are good.
    if (text_.size() - pos_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(text_[pos_ + size_t(i)]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    pos_ += 4;
    return v;
  }

  // Writes 1 to 4 bytes by the size of the code point: U+20AC becomes E2 82 AC. Surrogate halves
  // do not get here, as ReadEscape refuses or joins them first.
  static void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
  }

  bool ReadString(std::string& s) {
    ++pos_;  // "
    for (;;) {
      // The run of plain characters up to the next quote, escape or byte to check.
      const size_t start = pos_;
      while (!AtEnd()) {
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      // Appends the whole run at once; it is empty when an escape or non-ASCII character comes
      // next.
      s.append(text_.data() + start, pos_ - start);
      if (AtEnd()) return Fail("the text ends inside a string");
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Fail("a control character inside a string (write it as an escape such as \\n)");
      if (c >= 0x80) {
        // A length of 0 marks bytes that form no valid character. Otherwise the character's bytes
        // are copied unchanged.
        const size_t n = Utf8CharLength(text_, pos_);
        if (n == 0) return Fail("not UTF-8 text");
        s.append(text_.data() + pos_, n);
        pos_ += n;
        continue;
      }
      if (!ReadEscape(s)) return false;
    }
  }

  bool ReadEscape(std::string& s) {
    // Kept so that faults point at the backslash, not into the middle of the escape.
    const size_t at = pos_;
    ++pos_;  // backslash
    if (AtEnd()) return Fail("the text ends inside a string");
    const char e = text_[pos_++];
    switch (e) {
      case '"': s += '"'; return true;
      case '\\': s += '\\'; return true;
      case '/': s += '/'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'n': s += '\n'; return true;
      case 'r': s += '\r'; return true;
      case 't': s += '\t'; return true;
      case 'u': break;
      default: return FailAt(at, "an unknown escape in a string");
    }
    int cp = ReadHex4();
    if (cp < 0) return FailAt(at, "\\u needs four hex digits");
    if (cp >= 0xDC00 && cp <= 0xDFFF) return FailAt(at, "a \\u escape of a lone low surrogate");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A character above U+FFFF: the high half must come with its low half.
      if (text_.substr(pos_, 2) != "\\u") return FailAt(at, "a \\u escape of a high surrogate without its low one");
      pos_ += 2;
      const int low = ReadHex4();
      // The -1 of malformed digits is below 0xDC00, so this test covers it too.
      if (low < 0xDC00 || low > 0xDFFF) return FailAt(at, "a \\u escape of a high surrogate without its low one");
      // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(s, uint32_t(cp));
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Checks the JSON form by hand first, so ReadDecimal is given only tokens that match it. The
  // type follows the spelling: "100" is an integer, while "1e2" and "100.0" are floats.
  bool ReadNumber(Json& out) {
    const size_t start = pos_;
    const bool negative = Peek() == '-';
    if (negative) ++pos_;
    if (!IsDigit(Peek())) return FailAt(start, "a malformed number");
    // A leading 0 must be the whole integer part: "-0.5" passes, "012" does not.
    if (Peek() == '0') {
      ++pos_;
      if (IsDigit(Peek())) return FailAt(start, "a malformed number (no leading zeros)");
    } else {
      while (IsDigit(Peek())) ++pos_;
    }
    bool integral = true;
    if (Peek() == '.') {
      integral = false;
      ++pos_;
      if (!IsDigit(Peek())) return FailAt(start, "a malformed number");
      while (IsDigit(Peek())) ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integral = false;
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!IsDigit(Peek())) return FailAt(start, "a malformed number");
      while (IsDigit(Peek())) ++pos_;
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    if (integral) {
      // Exact where it fits 64 bits; a longer integer is read as a float below.
      uint64_t magnitude = 0;
      bool fits = true;
      for (char c : token.substr(negative ? 1 : 0)) {
        const uint64_t digit = uint64_t(c - '0');
        // Tests before multiplying, so the sum cannot overflow. After 1844674407370955161 a digit
        // 5 still fits, giving UINT64_MAX, but for a 6 the limit drops to 1844674407370955160 and
        // the number is too long.
        if (magnitude > (UINT64_MAX - digit) / 10) {
          fits = false;
          break;
        }
        magnitude = magnitude * 10 + digit;
      }
      if (fits && !negative) {
        out = Json(magnitude);
        return true;
      }
      // The negative side reaches one further than the positive. That last magnitude, 2^63, does
      // not fit an int64_t before negation, so INT64_MIN is given directly. Anything lower goes on
      // to be read as a float.
      if (fits && magnitude <= uint64_t(INT64_MAX) + 1) {
        out = Json(magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude));
        return true;
      }
    }
    double d = 0;
    if (!ReadDecimal(token, d)) return FailAt(start, "a malformed number");
    // JSON has no spelling for infinity, so a value too large for a double is refused, not stored.
    if (!std::isfinite(d)) return FailAt(start, "a number out of range");
    out = Json(d);
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t errorAt_ = 0;
  const char* what_ = "";
};

}  // namespace

bool ReadJson(std::string_view text, Json& out, JsonError* error) {
  Reader r(text);
  // Read into a local value, so a failure halfway leaves no partly filled result with the caller.
  Json value;
  if (!r.ReadDocument(value)) {
    out = Json();
    if (error) r.Place(*error);
    return false;
  }
  out = std::move(value);
  return true;
}

}  // namespace eng
