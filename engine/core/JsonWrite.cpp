#include "engine/core/JsonWrite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/DecimalRead.h"
#include "engine/core/Utf8.h"

namespace eng {
namespace {

// The significant digits of `text` ("d.ddde+XX", as printf's %e writes), and its exponent.
int DigitsOf(const char* text, char* digits, int& exponent) {
  int k = 0;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  return k;
}

// The value a text printf wrote reads back as.
double ReadBack(const char* text) {
  double v = 0;
  ReadDecimal(text, v);
  return v;
}

// The fewest significant digits that read back as v (> 0): printf rounds correctly, so the
// first precision that survives the way back is the shortest. Where v lies exactly halfway between
// two such texts, printf takes the even one; the upper one is taken instead, as state files
// have always been written, so the same play writes the same file.
int ShortestDigits(double v, char* digits, int& exponent) {
  char buf[40];
  int k = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    if (ReadBack(buf) == v) {
      k = precision;
      break;
    }
  }
  DigitsOf(buf, digits, exponent);
  // Halfway: the exact value has one digit more, a 5 (doubles have at most 767 digits).
  std::snprintf(buf, sizeof buf, "%.*e", k, v);
  if (std::strchr(buf, 'e')[-1] != '5') return k;
  char exact[800];
  std::snprintf(exact, sizeof exact, "%.*e", 770, v);
  char all[780];
  int exactExponent = 0;
  const int n = DigitsOf(exact, all, exactExponent);
  if (exactExponent != exponent || n <= k || all[k] != '5') return k;
  for (int i = k + 1; i < n; ++i)
    if (all[i] != '0') return k;
  if (std::memcmp(all, digits, size_t(k)) != 0) return k;  // printf already went up
  char up[20];
  std::memcpy(up, digits, size_t(k));
  int i = k - 1;
  while (i >= 0 && up[i] == '9') up[i--] = '0';
  if (i < 0) return k;  // 9.99..95: a carry into a new digit; keep printf's text
  ++up[i];
  std::snprintf(buf, sizeof buf, "%c.%.*se%d", up[0], k - 1, up + 1, exponent);
  if (ReadBack(buf) != v) return k;
  int kept = k;
  while (kept > 1 && up[kept - 1] == '0') --kept;
  std::memcpy(digits, up, size_t(kept));
  return kept;
}

}  // namespace

void AppendJsonFloat(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (std::signbit(v)) {
    out += '-';
    v = -v;
  }
  if (v == 0) {
    out += "0.0";
    return;
  }
  char digits[20];
  int exponent = 0;
  const int k = ShortestDigits(v, digits, exponent);
  const int n = exponent + 1;  // digits before the point
  // Plain notation from 0.0001 up to 15 digits before the point, else an exponent.
  if (k <= n && n <= 15) {
    out.append(digits, size_t(k));
    out.append(size_t(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 15) {
    out.append(digits, size_t(n));
    out += '.';
    out.append(digits + n, size_t(k - n));
  } else if (-4 < n && n <= 0) {
    out += "0.";
    out.append(size_t(-n), '0');
    out.append(digits, size_t(k));
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, size_t(k - 1));
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += e;
  }
}

namespace {

void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t n = Utf8CharLength(s, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char u[8];
          std::snprintf(u, sizeof u, "\\u%04x", c);
          out += u;
        } else {
          out += char(c);
        }
    }
    ++i;
  }
  out += '"';
}

void Write(std::string& out, const Json& v, int indent, int depth) {
  const auto newline = [&](int level) {
    if (indent < 0) return;
    out += '\n';
    out.append(size_t(indent) * size_t(level), ' ');
  };
  switch (v.type()) {
    case Json::Type::Null: out += "null"; break;
    case Json::Type::Bool: out += v.AsBool() ? "true" : "false"; break;
    case Json::Type::Integer: out += std::to_string(v.AsInt64()); break;
    case Json::Type::Unsigned: out += std::to_string(v.AsUint64()); break;
    case Json::Type::Float: AppendJsonFloat(out, v.AsDouble()); break;
    case Json::Type::String: AppendString(out, v.AsString()); break;
    case Json::Type::Array: {
      if (v.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const Json& item : v) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        Write(out, item, indent, depth + 1);
      }
      newline(depth);
      out += ']';
      break;
    }
    case Json::Type::Object: {
      if (v.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (const JsonMember& m : v.Members()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        AppendString(out, m.key);
        out += indent < 0 ? ":" : ": ";
        Write(out, m.value, indent, depth + 1);
      }
      newline(depth);
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string WriteJson(const Json& value, int indent) {
  std::string out;
  Write(out, value, indent, 0);
  return out;
}

}  // namespace eng
