#include "tools/levelcheck/GateSigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace levelcheck {
namespace {

const char* const kStatNames[] = {"speed", "width", "power"};

float StatOf(const ShootingStats& s, int type) {
  return type == 0 ? s.speed : type == 1 ? s.width : float(s.power);
}

// The number a value text shows, without its "+" or "=" (a "-" is the number's own sign), and
// what follows it: nothing, or "%" on a stat shown as a percentage of its base.
bool ShownNumber(const std::string& text, float& out, std::string& suffix) {
  std::string t = text;
  if (!t.empty() && (t[0] == '+' || t[0] == '=')) t.erase(0, 1);
  std::replace(t.begin(), t.end(), ',', '.');  // a comma-decimal locale
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  if (t.empty() || !end || end == t.c_str()) return false;
  suffix = end;
  return suffix.empty() || suffix == "%";
}

}  // namespace

std::vector<std::string> GateSignProblems(int level, std::vector<ShownGate> gates, const ShootingStats& start) {
  std::vector<std::string> out;
  const std::string name = "level " + std::to_string(level);
  std::stable_sort(gates.begin(), gates.end(), [](const ShownGate& a, const ShownGate& b) { return a.z < b.z; });
  // The least and the most each stat can be when the runner reaches a row of gates.
  ShootingStats low = start, high = start;
  // Per stat: the first gate's shown number / change, and what it writes after the number.
  std::map<int, std::pair<float, std::string>> scale;
  char line[300];
  for (size_t i = 0; i < gates.size();) {
    size_t j = i;
    while (j < gates.size() && std::fabs(gates[j].z - gates[i].z) < 0.01f) ++j;
    ShootingStats nextLow = AfterGate(low, gates[i].gate), nextHigh = AfterGate(high, gates[i].gate);
    for (size_t k = i; k < j; ++k) {
      const ShownGate& g = gates[k];
      const int type = std::clamp(g.gate.doorType, 0, 2);
      const char sign = g.value.empty() ? ' ' : g.value[0];
      for (const ShootingStats* at : {&low, &high}) {
        const float before = StatOf(*at, type), after = StatOf(AfterGate(*at, g.gate), type);
        const bool lies = (sign == '+' && after < before) || (sign == '-' && after > before);
        if (lies) {
          std::snprintf(line, sizeof line, "%s: the gate %s shows \"%s\" but takes %s from %g to %g", name.c_str(),
                        g.path.c_str(), g.value.c_str(), kStatNames[type], double(before), double(after));
          out.push_back(line);
          break;
        }
      }
      float shown = 0;
      std::string suffix;
      if (!ShownNumber(g.value, shown, suffix)) {
        out.push_back(name + ": the gate " + g.path + " shows \"" + g.value + "\", not a number");
      } else {
        // Gates are read at a glance from far off: whole numbers only.
        if (shown != std::round(shown))
          out.push_back(name + ": the gate " + g.path + " shows \"" + g.value + "\", a number with decimals");
        if (g.gate.changeVal != 0) {
          const float ratio = shown / g.gate.changeVal;
          auto [it, first] = scale.emplace(type, std::make_pair(ratio, suffix));
          const auto& [firstRatio, firstSuffix] = it->second;
          if (!first && (std::fabs(ratio - firstRatio) > 1e-3f * std::fabs(firstRatio) || suffix != firstSuffix)) {
            std::snprintf(line, sizeof line, "%s: %s gates show their values on two scales (x%g%s, and x%g%s at %s)",
                          name.c_str(), kStatNames[type], double(firstRatio), firstSuffix.c_str(), double(ratio),
                          suffix.c_str(), g.path.c_str());
            out.push_back(line);
          }
        }
      }
      const ShootingStats a = AfterGate(low, g.gate), b = AfterGate(high, g.gate);
      nextLow = {std::min(nextLow.width, a.width), std::min(nextLow.speed, a.speed), std::min(nextLow.power, a.power)};
      nextHigh = {std::max(nextHigh.width, b.width), std::max(nextHigh.speed, b.speed), std::max(nextHigh.power, b.power)};
    }
    low = nextLow;
    high = nextHigh;
    i = j;
  }
  return out;
}

}  // namespace levelcheck
