#pragma once
#include <cstdint>

namespace eng {

// Horizontal placement of a line of text about its anchor (3D) or inside its rect (UI).
enum class TextAlign : uint8_t { Left, Center, Right };

}  // namespace eng
