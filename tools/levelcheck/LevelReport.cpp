#include "tools/levelcheck/LevelReport.h"

#include <algorithm>
#include <cstdio>

namespace levelcheck {
namespace {

std::string Fmt(const char* fmt, double v) {
  char b[64];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

const char* kColours[] = {"#1e88e5", "#43a047", "#fb8c00", "#8e24aa", "#6d4c41"};

}  // namespace

std::string FormatTable(const std::vector<LevelRuns>& levels) {
  std::string out;
  char line[256];
  for (const LevelRuns& l : levels) {
    std::snprintf(line, sizeof line, "Level %d (finish at z %.0f)\n", l.level, double(l.finishZ));
    out += line;
    out += "| policy | outcome | seconds | kills | money | left at finish | closest | speed, width, power |\n";
    out += "|---|---|---|---|---|---|---|---|\n";
    for (const PolicyRun& p : l.runs) {
      const RunResult& r = p.result;
      std::string left = r.leftAtFinish < 0 ? "-" : std::to_string(r.leftAtFinish);
      std::snprintf(line, sizeof line, "| %s | %s | %.1f | %d | %.0f | %s | %.1f | %.2g, %.2g, %d |\n",
                    p.policy.c_str(), OutcomeName(r.outcome), r.seconds, r.kills, double(r.money), left.c_str(),
                    double(r.closest), double(r.speed), double(r.width), r.power);
      out += line;
      if (!r.error.empty()) out += "  error: " + r.error + "\n";
    }
    out += "\n";
  }
  return out;
}

std::string DifficultyChartSvg(const std::vector<LevelRuns>& levels, const std::vector<std::string>& policies) {
  const double W = 760, H = 360, left = 56, right = 130, top = 40, bottom = 48;
  const double plotW = W - left - right, plotH = H - top - bottom;
  double maxY = 4;
  for (const LevelRuns& l : levels)
    for (const PolicyRun& p : l.runs) maxY = std::max(maxY, double(p.result.closest));
  maxY = double(int(maxY + 1.999));
  const int n = int(levels.size());
  auto X = [&](int i) { return left + (n <= 1 ? plotW / 2 : plotW * i / (n - 1)); };
  auto Y = [&](double v) { return top + plotH * (1 - v / maxY); };

  std::string s;
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fmt("%.0f", W) + "\" height=\"" + Fmt("%.0f", H) +
       "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"" + Fmt("%.0f", left) + "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">"
       "Difficulty curve: closest call before the finish (lower is harder, 0 = lost)</text>\n";
  for (int k = 0; k <= int(maxY); k += std::max(1, int(maxY) / 6)) {
    s += "<line x1=\"" + Fmt("%.1f", left) + "\" x2=\"" + Fmt("%.1f", left + plotW) + "\" y1=\"" + Fmt("%.1f", Y(k)) +
         "\" y2=\"" + Fmt("%.1f", Y(k)) + "\" stroke=\"#e0e0e0\"/>\n";
    s += "<text x=\"" + Fmt("%.1f", left - 8) + "\" y=\"" + Fmt("%.1f", Y(k) + 4) + "\" text-anchor=\"end\">" +
         std::to_string(k) + "</text>\n";
  }
  for (int i = 0; i < n; ++i)
    s += "<text x=\"" + Fmt("%.1f", X(i)) + "\" y=\"" + Fmt("%.1f", top + plotH + 18) + "\" text-anchor=\"middle\">" +
         std::to_string(levels[size_t(i)].level) + "</text>\n";
  s += "<text x=\"" + Fmt("%.1f", left + plotW / 2) + "\" y=\"" + Fmt("%.1f", H - 8) +
       "\" text-anchor=\"middle\">level</text>\n";
  s += "<text transform=\"translate(16," + Fmt("%.1f", top + plotH / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">units</text>\n";
  for (size_t k = 0; k < policies.size(); ++k) {
    const char* colour = kColours[k % 5];
    std::string pts;
    for (int i = 0; i < n; ++i)
      for (const PolicyRun& p : levels[size_t(i)].runs)
        if (p.policy == policies[k]) pts += Fmt("%.1f,", X(i)) + Fmt("%.1f ", Y(p.result.closest));
    s += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" points=\"" + pts + "\"/>\n";
    for (int i = 0; i < n; ++i)
      for (const PolicyRun& p : levels[size_t(i)].runs) {
        if (p.policy != policies[k]) continue;
        const bool won = p.result.outcome == Outcome::Won;
        s += "<circle cx=\"" + Fmt("%.1f", X(i)) + "\" cy=\"" + Fmt("%.1f", Y(p.result.closest)) + "\" r=\"4\" fill=\"" +
             (won ? std::string(colour) : std::string("#e53935")) + "\"/>\n";
      }
    const double ly = top + 14 + 20 * double(k);
    s += "<line x1=\"" + Fmt("%.1f", left + plotW + 16) + "\" x2=\"" + Fmt("%.1f", left + plotW + 36) + "\" y1=\"" +
         Fmt("%.1f", ly) + "\" y2=\"" + Fmt("%.1f", ly) + "\" stroke=\"" + colour + "\" stroke-width=\"3\"/>\n";
    s += "<text x=\"" + Fmt("%.1f", left + plotW + 42) + "\" y=\"" + Fmt("%.1f", ly + 4) + "\">" + policies[k] +
         "</text>\n";
  }
  const double ly = top + 14 + 20 * double(policies.size());
  s += "<circle cx=\"" + Fmt("%.1f", left + plotW + 26) + "\" cy=\"" + Fmt("%.1f", ly) + "\" r=\"4\" fill=\"#e53935\"/>\n";
  s += "<text x=\"" + Fmt("%.1f", left + plotW + 42) + "\" y=\"" + Fmt("%.1f", ly + 4) + "\">lost</text>\n";
  s += "</svg>\n";
  return s;
}

}  // namespace levelcheck
