#pragma once
#include <optional>
#include <string>

namespace eng {

// The decimal separator that number texts use: the device's number format. It is "." until
// a shell sets another. The web shell sets the browser's; desktop and headless keep "." unless
// asked (--number-format locale), so tests and replays read the same on every machine.
char DecimalSeparator();

// A locale's decimal separator as text ("," or "." in UTF-8), if the game can use it: one
// printable ASCII mark (the font has only those) that is no digit and no sign.
std::optional<char> UsableDecimalSeparator(const std::string& text);

// Uses `text` as the decimal separator when it is usable; otherwise keeps the current one,
// logs one line and returns false. `from` says where it came from, for that line.
bool UseDecimalSeparator(const std::string& text, const char* from);

// The decimal separator of this machine's own locale (LC_ALL, LC_NUMERIC, LANG), read without
// changing the program's locale; "." where the locale cannot be had.
std::string SystemDecimalSeparator();

}  // namespace eng
