#pragma once
#include <string_view>

namespace eng {

// Reads a decimal number ("-12.5", "3e-7", "1.0000000e+02") as the nearest double, ties to the
// even one: the value strtod gives, but without strtod, whose scanner works in 128-bit long
// doubles and so brings their arithmetic helpers into the browser build. `text` must be the
// number and nothing else: an optional sign, digits with at most one point (at least one
// digit), then optionally e or E, an optional sign and digits. Anything else returns false.
// Too large a magnitude reads as an infinity, too small as a zero, keeping the sign.
bool ReadDecimal(std::string_view text, double& out);

}  // namespace eng
