#pragma once
#include <string>

namespace game {

// The short text of an amount of money: 7.5, 950, 1.2K, 2.5M.
// 1,000,000 and up: millions with up to two decimals and "M"; 1,000 and up: thousands with up
// to one decimal and "K"; 10 and up: a whole number; anything else (negatives too): up to two
// decimals. The float is first taken to 7 significant digits, then rounded half away from
// zero, so 9.995 reads "10" although its float is a hair below 9.995. NaN reads "NaN". The
// decimal separator is the device's (eng::DecimalSeparator): 1,2K where it writes a comma.
std::string KiloFormat(float num);

}  // namespace game
