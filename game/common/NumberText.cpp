/*
 * Prints a float with a "." first, then swaps that for the device's decimal separator.
 */
#include "game/common/NumberText.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/NumberFormat.h"

namespace game {

std::string GeneralNumberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // %g drops trailing zeros and switches to an exponent from 1e7 up: 12345678 reads 1.234568e+07.
  std::snprintf(buf, sizeof buf, "%.7g", double(value));
  std::string text = buf;
  UseDeviceDecimalSeparator(text);
  return text;
}

void UseDeviceDecimalSeparator(std::string& text) {
  const char separator = eng::DecimalSeparator();
  if (separator == '.') return;
  for (char& c : text)
    if (c == '.') c = separator;
}

}  // namespace game
