#pragma once
#include <string>

namespace game {

// Number texts in the device's number format: its decimal separator (eng::DecimalSeparator).

// A float's general text with at most 7 significant digits: 75 reads 75, 12.5 reads 12.5
// (12,5 where the device writes a comma). NaN reads NaN, infinities Infinity and -Infinity.
std::string GeneralNumberText(float value);

// Puts the device's decimal separator in place of the "." of a number written in the C locale.
void UseDeviceDecimalSeparator(std::string& text);

}  // namespace game
