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

// The number a value text shows, without its "+" or "=" (a "-" is the number's own sign).
bool ShownNumber(const std::string& text, float& out) {
  std::string t = text;
  if (!t.empty() && (t[0] == '+' || t[0] == '=')) t.erase(0, 1);
  std::replace(t.begin(), t.end(), ',', '.');  // a comma-decimal locale
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  return !t.empty() && end && *end == '\0';
}

}  // namespace

std::vector<std::string> GateSignProblems(int level, std::vector<ShownGate> gates, const ShootingStats& start) {
  std::vector<std::string> out;
  const std::string name = "level " + std::to_string(level);
  std::stable_sort(gates.begin(), gates.end(), [](const ShownGate& a, const ShownGate& b) { return a.z < b.z; });
  // The least and the most each stat can be when the runner reaches a row of gates.
  ShootingStats low = start, high = start;
  std::map<int, float> scale;  // per stat: the first gate's shown number / change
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
      if (!ShownNumber(g.value, shown)) {
        out.push_back(name + ": the gate " + g.path + " shows \"" + g.value + "\", not a number");
      } else if (g.gate.changeVal != 0) {
        const float ratio = shown / g.gate.changeVal;
        auto [it, first] = scale.emplace(type, ratio);
        if (!first && std::fabs(ratio - it->second) > 1e-3f * std::fabs(it->second)) {
          std::snprintf(line, sizeof line, "%s: %s gates show their values on two scales (x%g, and x%g at %s)", name.c_str(),
                        kStatNames[type], double(it->second), double(ratio), g.path.c_str());
          out.push_back(line);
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
