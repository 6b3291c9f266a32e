#pragma once
// Writes a Json value as text. Numbers read back as the same value; texts that are not UTF-8
// have each bad byte written as U+FFFD, so the output is always JSON.
#include <string>

#include "engine/core/Json.h"

namespace eng {

// Compact where indent < 0 ({"a":[1,2]}); else every item and member on a line of its own,
// nested ones indented by `indent` more spaces.
std::string WriteJson(const Json& value, int indent = -1);

// A float as the shortest text that reads back as the same double, always with a point or an
// exponent so it reads back as a float: 0.1, 3.0, -0.0, 1e+300. Not finite: null.
void AppendJsonFloat(std::string& out, double v);

}  // namespace eng
