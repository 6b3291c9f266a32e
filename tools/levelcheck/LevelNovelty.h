#pragma once
#include <set>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelLayout.h"

namespace levelcheck {

// What a level is made of, each as a short name a player would recognise: the kinds of each
// pair of gates ("gates power= | width+"), two pairs close together, each obstacle and its lane
// ("block left", "wide block middle"), blocks or pads on both sides at once, a zigzag of blocks,
// sweepers side by side, and the crowd's shape (in file, how many raisers, a raiser before the
// first gates or in the last stretch).
std::set<std::string> LevelFeatures(const LevelLayout& layout);

// What `level` has that none of `before` had (the five levels before it, say).
std::vector<std::string> NewThings(const std::set<std::string>& level, const std::vector<std::set<std::string>>& before);

}  // namespace levelcheck
