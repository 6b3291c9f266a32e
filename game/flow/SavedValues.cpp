/*
 * Brings numbers restored from saves into the range the game accepts, mostly through one check
 * that logs and substitutes a replacement.
 */
#include "game/flow/SavedValues.h"

#include <cmath>

#include "engine/core/Log.h"

namespace game {
namespace {

int32_t Within(const char* key, int32_t saved, int32_t low, int32_t high, int32_t outside) {
  if (saved >= low && saved <= high) return saved;
  eng::Logf("SaveSystem: the saved %s %d is out of range; using %d", key, saved, outside);
  return outside;
}

}  // namespace

int32_t RestoredLevelNumber(const char* key, int32_t saved) {
  // Clamps to the nearer end: -5 becomes 1.
  return Within(key, saved, 1, kMaxLevelNumber, saved < 1 ? 1 : kMaxLevelNumber);
}

int32_t NextLevelNumber(int32_t level) { return level < kMaxLevelNumber ? level + 1 : kMaxLevelNumber; }

int32_t RestoredTemplateNumber(const char* key, int32_t saved) {
  // Zero is a normal value here, so it returns before Within could log it.
  if (saved == 0) return 0;
  return Within(key, saved, 1, std::numeric_limits<int32_t>::max(), 0);
}

int32_t RestoredUpgradeLevel(const char* key, int32_t saved, int32_t highest) {
  // Bounding highest first keeps the range from being empty: a highest of 0 becomes 1, and a saved
  // 5 then gives 1.
  highest = highest < 1 ? 1 : highest > kMaxUpgradeLevel ? kMaxUpgradeLevel : highest;
  return Within(key, saved, 1, highest, saved < 1 ? 1 : highest);
}

float RestoredMoney(const char* key, float saved, float fallback) {
  if (std::isfinite(saved) && saved >= 0) return saved == 0 ? 0.0f : saved;  // -0 reads as 0
  eng::Logf("SaveSystem: the saved %s %g is not a balance; using %g", key, double(saved), double(fallback));
  return fallback;
}

}  // namespace game
