#pragma once
#include <cstdint>
#include <limits>

namespace game {

// A save file is outside input: anyone can put any well-formed value in it. What is restored
// from one is taken within what the game can reach and compute, with one log line when it was
// not.

// A level number and its successor both fit in 32 bits.
constexpr int32_t kMaxLevelNumber = std::numeric_limits<int32_t>::max() - 1;
// Far past any price a balance can pay at the shipped rates, and small enough that replaying
// every purchase at start stays instant and every level's effect fits in 32 bits.
constexpr int32_t kMaxUpgradeLevel = 10000;

// 1 to kMaxLevelNumber.
int32_t RestoredLevelNumber(const char* key, int32_t saved);
// The next level number, staying at kMaxLevelNumber there.
int32_t NextLevelNumber(int32_t level);
// A template number of 1 or more, or 0 (none played) for anything below.
int32_t RestoredTemplateNumber(const char* key, int32_t saved);
// 1 to `highest`, the highest level its button's purchases reach (at most kMaxUpgradeLevel).
int32_t RestoredUpgradeLevel(const char* key, int32_t saved, int32_t highest = kMaxUpgradeLevel);
// A balance is a finite number of zero or more; anything else counts as `fallback`.
float RestoredMoney(const char* key, float saved, float fallback);

}  // namespace game
