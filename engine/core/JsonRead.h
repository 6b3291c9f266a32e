#pragma once
// Reads JSON text into a Json value. Never throws: text that is not JSON gives false and says
// where the first fault is and what it is, for one clear error line.
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace eng {

struct JsonError {
  int line = 0;    // from 1
  int column = 0;  // from 1, in characters
  std::string what;
  // "line 3, column 7: expected ',' or '}'"
  std::string Text() const;
};

// Lists and objects nested deeper than this are refused (no content comes near it).
constexpr int kJsonMaxDepth = 512;

// Reads the one value `text` holds (white space around it and a UTF-8 byte order mark at the
// start are allowed). Texts must be UTF-8. On a fault `out` is left null.
bool ReadJson(std::string_view text, Json& out, JsonError* error = nullptr);

}  // namespace eng
