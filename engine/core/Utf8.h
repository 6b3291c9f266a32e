#pragma once
#include <cstddef>
#include <string_view>

namespace eng {

// The length in bytes of the well-formed UTF-8 character that starts at s[at]: 1 to 4, or 0
// where the bytes there are not one (a stray continuation byte, an overlong form, a surrogate,
// a character above U+10FFFF, or a sequence cut short by the end of `s`).
size_t Utf8CharLength(std::string_view s, size_t at);

}  // namespace eng
