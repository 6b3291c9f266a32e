#pragma once
#include <array>
#include <string_view>

namespace game {

// Every key the game saves under, one file each. A journal left by a batch may name only
// these files, each once.
inline constexpr std::array<std::string_view, 8> kSaveKeys = {
    "lastLevelNum", "lastLoadedLevelNum", "totalMoney", "incomeLevel",
    "lengthLevel",  "powerLevel",         "widthLevel", "sound"};

}  // namespace game
