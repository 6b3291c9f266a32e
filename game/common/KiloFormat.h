#pragma once
#include <string>

namespace game {

// How the last kept decimal is reached: to the nearest (halves away from zero), or always
// up or down. A balance reads rounded down and a price it cannot pay rounded up, so a card
// that cannot be bought never shows a price at or below the balance shown.
enum class MoneyRounding { Nearest, Down, Up };

// The short text of an amount of money: 7.5, 13.2, 950, 1.2K, 2.5M.
// 1,000,000 and up: millions with up to two decimals and "M"; 1,000 and up: thousands with up
// to one decimal and "K"; 100 and up: a whole number; 10 and up: up to one decimal; anything
// else (negatives too): up to two decimals. The float is first taken to 7 significant digits,
// then rounded, so 9.995 reads "10" although its float is a hair below 9.995. NaN reads
// "NaN". The decimal separator is the device's (eng::DecimalSeparator): 1,2K where it writes
// a comma.
std::string KiloFormat(float num, MoneyRounding rounding = MoneyRounding::Nearest);

// A shop card's price beside the balance (read with MoneyRounding::Down): an affordable price
// rounded down never reads above the balance, one that cannot be paid always reads above it.
std::string PriceText(float cost, float balance);

}  // namespace game
