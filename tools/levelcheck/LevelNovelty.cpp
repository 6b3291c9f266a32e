/*
 * Describes a level as a set of short feature names and compares such sets between levels.
 * LevelFeatures derives the names from a LevelLayout by type, lane and spacing, and NewThings
 * keeps those that no earlier set holds. The texts are the keys of the comparison, so a changed
 * wording or threshold changes what counts as new.
 */
#include "tools/levelcheck/LevelNovelty.h"

#include <algorithm>
#include <cmath>

namespace levelcheck {
namespace {

const char* const kStats[] = {"speed", "width", "power"};

// The sign tells how the gate acts: one that sets its stat gets "=" whatever its value. Type 2
// without addition gives "power=", type 1 with -0.5 gives "width-".
std::string GateKind(const GateInfo& g) {
  const std::string stat = kStats[std::clamp(g.doorType, 0, 2)];
  return stat + (!g.addition ? "=" : g.changeVal < 0 ? "-" : "+");
}

const char* Lane(float x) { return x < -0.7f ? "left" : x > 0.7f ? "right" : "middle"; }

constexpr float kCloseRows = 13;    // two pairs of gates this near make one double row
constexpr float kSameRow = 0.5f;    // obstacles this near in z stand side by side
constexpr float kLastStretch = 30;  // a raiser this near the finish comes in the last stretch

}  // namespace

std::set<std::string> LevelFeatures(const LevelLayout& l) {
  std::set<std::string> f;
  for (size_t i = 0; i < l.gates.size(); ++i) {
    std::string a = GateKind(l.gates[i].left), b = GateKind(l.gates[i].right);
    // Ordering the two names makes mirrored pairs equal.
    if (b < a) std::swap(a, b);
    f.insert("gates " + a + " | " + b);
    // Two rows close together, both offering a change that adds: a pair that only sets (the
    // last stretch's) is a different thing.
    auto adds = [](const GatePair& p) { return p.left.addition || p.right.addition; };
    // Relies on the gates being in track order. Rows at z 40 and 52 are 12 apart and count; at 40
    // and 53 they do not.
    if (i > 0 && l.gates[i].z - l.gates[i - 1].z < kCloseRows && adds(l.gates[i]) && adds(l.gates[i - 1]))
      f.insert("a double row of gates");
  }
  std::vector<const ObstacleInfo*> blocks;
  for (const ObstacleInfo& o : l.obstacles) {
    const std::string kind = o.pad ? "pad" : (o.width >= 2.2f ? "wide block" : "block");
    f.insert(kind + " " + Lane(o.x));
    if (!o.pad) blocks.push_back(&o);
    // Only a left piece looks for a right one, so each pair is matched once.
    for (const ObstacleInfo& other : l.obstacles)
      if (&other != &o && other.pad == o.pad && std::fabs(other.z - o.z) < kSameRow && o.x < -0.7f && other.x > 0.7f)
        f.insert(o.pad ? "pads on both sides" : "blocks on both sides");
  }
  // Obstacles come in tree order, but the zigzag test needs neighbours along the track.
  std::sort(blocks.begin(), blocks.end(), [](auto* a, auto* b) { return a->z < b->z; });
  for (size_t i = 2; i < blocks.size(); ++i) {
    const ObstacleInfo &a = *blocks[i - 2], &b = *blocks[i - 1], &c = *blocks[i];
    // Sides must swap twice, with the middle block clearly off centre: x -1.5, 1.5, -1.5 at z 20,
    // 25, 31 spans 11 and counts.
    const bool alternate = (a.x < 0) != (b.x < 0) && (b.x < 0) != (c.x < 0) && std::fabs(b.x) > 0.7f;
    if (alternate && c.z - a.z <= 12) f.insert("a zigzag of blocks");
  }
  for (size_t i = 0; i < l.buttonZ.size(); ++i) {
    f.insert(std::string("sweeper ") + Lane(l.buttonX[i]));
    for (size_t j = i + 1; j < l.buttonZ.size(); ++j)
      if (std::fabs(l.buttonZ[i] - l.buttonZ[j]) < kSameRow) f.insert("sweepers side by side");
  }
  if (l.spawnWidth > 0 && l.spawnWidth < 5) f.insert("a crowd in file");
  // The count is part of the name, so a different number of raisers is a different feature.
  f.insert("crowd raisers: " + std::to_string(l.crowdRaiserZ.size()));
  // Without gates the finish stands in for the first row.
  const float firstGates = l.gates.empty() ? l.finishZ : l.gates.front().z;
  for (float z : l.crowdRaiserZ) {
    if (z < firstGates) f.insert("a crowd raiser before the first gates");
    if (z > l.finishZ - kLastStretch) f.insert("a crowd raiser in the last stretch");
  }
  return f;
}

// With no earlier sets everything is new. The result is in alphabetical order, as the set is.
std::vector<std::string> NewThings(const std::set<std::string>& level, const std::vector<std::set<std::string>>& before) {
  std::vector<std::string> out;
  for (const std::string& thing : level) {
    bool seen = false;
    for (const auto& b : before) seen = seen || b.count(thing) > 0;
    if (!seen) out.push_back(thing);
  }
  return out;
}

}  // namespace levelcheck
