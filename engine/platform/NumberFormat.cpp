#include "engine/platform/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {
namespace {

// Read by every money text and set once at start-up; atomic so a reader never sees a torn
// value, though both happen on the main thread today.
struct DecimalMark : RuntimePart {
  std::atomic<char> separator{'.'};
};

std::atomic<char>& Separator() { return Runtime::Current().Get<DecimalMark>().separator; }

}  // namespace

char DecimalSeparator() { return Separator().load(std::memory_order_relaxed); }

std::optional<char> UsableDecimalSeparator(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  // A mark, not a letter or digit (which would read as part of the number), nor a sign.
  if (!std::ispunct(c) || c == '+' || c == '-') return std::nullopt;
  return char(c);
}

bool UseDecimalSeparator(const std::string& text, const char* from) {
  if (std::optional<char> c = UsableDecimalSeparator(text)) {
    Separator().store(*c, std::memory_order_relaxed);
    return true;
  }
  Logf("number format: %s gives the decimal separator \"%s\", which the game cannot show; keeping \"%c\"", from,
       text.c_str(), DecimalSeparator());
  return false;
}

std::string SystemDecimalSeparator() {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
  if (locale == locale_t(0)) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  std::string text = radix && *radix ? radix : ".";
  freelocale(locale);
  return text;
}

}  // namespace eng
