/*
 * Turns the results of level runs into text: tables in Markdown, charts in SVG, and lists of
 * problems where the results miss the expected difficulty or economy. The functions return their
 * text and keep nothing between calls. Runs are matched to policies by name, mostly through RunOf,
 * which gives null for a policy that was not run, and each check decides what such a gap means. A
 * check that finds nothing wrong returns an empty list.
 */
#include "tools/levelcheck/LevelReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelcheck {
namespace {

// The format must take exactly one double. Results longer than 63 characters are cut.
std::string Fmt(const char* fmt, double v) {
  char b[64];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

// The shop's next prices, "-" for an upgrade that is complete.
std::string PriceList(const ShopPrices& p) {
  // A price of 0 or less marks a complete upgrade: 120, 0 and 45 give "120, -, 45".
  auto one = [](float v) { return v > 0 ? Fmt("%.0f", v) : std::string("-"); };
  return one(p.income) + ", " + one(p.power) + ", " + one(p.width);
}

// Line colours by policy. The red that marks a lost run is kept out of this list so the two cannot
// be confused.
const char* kColours[] = {"#1e88e5", "#43a047", "#fb8c00", "#8e24aa", "#6d4c41"};

}  // namespace

std::string FormatTable(const std::vector<LevelRuns>& levels) {
  std::string out;
  char line[256];
  for (const LevelRuns& l : levels) {
    std::snprintf(line, sizeof line, "Level %d (finish at z %.0f", l.level, double(l.finishZ));
    out += line;
    // An unchecked level gets no "new" part at all, while a checked one without new things says
    // "nothing".
    if (l.noveltyChecked) {
      out += "; new: ";
      for (size_t i = 0; i < l.newThings.size(); ++i) out += (i ? ", " : "") + l.newThings[i];
      if (l.newThings.empty()) out += "nothing";
    }
    out += ")\n";
    out += "| policy | outcome | seconds | kills | most at once | money | left at finish | closest | at z | speed, width, power | runner seen | bought: income, power, width | next prices |\n";
    out += "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const PolicyRun& p : l.runs) {
      const RunResult& r = p.result;
      // A negative count means there is no number to show.
      std::string left = r.leftAtFinish < 0 ? "-" : std::to_string(r.leftAtFinish);
      // The buffer must hold the whole row: anything past 255 characters is cut, the closing
      // newline first. leastSeen is a fraction, so 0.85 prints as 85 %.
      std::snprintf(line, sizeof line, "| %s | %s | %.1f | %d | %d | %.0f | %s | %.1f | %.0f | %.2g, %.2g, %d | %.0f %% | %d, %d, %d | %s |\n",
                    p.policy.c_str(), OutcomeName(r.outcome), r.seconds, r.kills, r.mostEnemies, double(r.money), left.c_str(),
                    double(r.closest), double(r.closestAtZ), double(r.speed), double(r.width), r.power, 100.0 * double(r.leastSeen), r.afterShopping.incomeLevel,
                    r.afterShopping.powerLevel, r.afterShopping.widthLevel, PriceList(r.prices).c_str());
      out += line;
      if (!r.error.empty()) out += "  error: " + r.error + "\n";
    }
    out += "\n";
  }
  return out;
}

// Rows follow the first seed's levels, and the other seeds are matched by position, not by level
// number. Every seed must therefore list the same levels in the same order.
std::string SeedsTable(const std::vector<SeedCheck>& checks, const std::string& bestPolicy) {
  std::string out = "# Level check per seed\n\nEach cell: every policy's closest call in units (\"lost\" where it lost), "
                    "then the best policy's money earned and the shop's next prices (income, power, width; \"-\" "
                    "complete).\n\n| level |";
  for (const SeedCheck& c : checks) out += " seed " + std::to_string(c.seed) + " |";
  out += "\n|---|";
  // Markdown needs one separator per column, the level column included.
  for (size_t i = 0; i < checks.size(); ++i) out += "---|";
  out += "\n";
  const size_t levels = checks.empty() ? 0 : checks[0].levels.size();
  for (size_t i = 0; i < levels; ++i) {
    out += "| " + std::to_string(checks[0].levels[i].level) + " |";
    for (const SeedCheck& c : checks) {
      // A seed with fewer levels gets an empty cell, which keeps the columns in line.
      if (i >= c.levels.size()) {
        out += " |";
        continue;
      }
      // A cell reads like "a 3.2, b lost; 140$; 120, -, 45" for policies a and b. Without a run of
      // the best policy it ends after the closest calls.
      std::string cell;
      for (const PolicyRun& p : c.levels[i].runs) {
        if (!cell.empty()) cell += ", ";
        cell += p.policy + " " + (p.result.outcome == Outcome::Won ? Fmt("%.1f", p.result.closest) : std::string("lost"));
      }
      if (const PolicyRun* best = RunOf(c.levels[i], bestPolicy))
        cell += "; " + Fmt("%.0f", best->result.money) + "$; " + PriceList(best->result.prices);
      out += " " + cell + " |";
    }
    out += "\n";
  }
  for (const SeedCheck& c : checks) {
    out += "\nSeed " + std::to_string(c.seed) + ": " + (c.problems.empty() ? "all checks pass.\n" : "\n");
    for (const std::string& p : c.problems) out += "- " + p + "\n";
  }
  return out;
}

// A chart's opening: the picture's size, a white ground and its title over the plot.
static std::string SvgOpen(double W, double H, double left, const std::string& title) {
  // The title goes in as it is, so it must already be valid XML text. The caller adds the closing
  // svg tag.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fmt("%.0f", W) + "\" height=\"" + Fmt("%.0f", H) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
         "<text x=\"" + Fmt("%.0f", left) + "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">" + title + "</text>\n";
}

// Draws one line per name in `policies`, with a dot for each level. Runs of policies not named
// there get no line, but still count towards the height of the scale.
std::string DifficultyChartSvg(const std::vector<LevelRuns>& levels, const std::vector<std::string>& policies) {
  const double W = 760, H = 360, left = 56, right = 130, top = 40, bottom = 48;
  const double plotW = W - left - right, plotH = H - top - bottom;
  double maxY = 4;
  for (const LevelRuns& l : levels)
    for (const PolicyRun& p : l.runs) maxY = std::max(maxY, double(p.result.closest));
  // Rounds up to a whole number with one to two units of room on top: 8.0 gives 9 and 8.3 gives
  // 10. Since maxY starts at 4, the scale ends at 5 or more and Y never divides by zero.
  maxY = double(int(maxY + 1.999));
  const int n = int(levels.size());
  // A single level sits in the middle of the plot, which also avoids dividing by n - 1 = 0.
  auto X = [&](int i) { return left + (n <= 1 ? plotW / 2 : plotW * i / (n - 1)); };
  // SVG's y grows downwards, so the value is turned over: 0 lands at 312, the foot of the plot,
  // and maxY at 40, its top.
  auto Y = [&](double v) { return top + plotH * (1 - v / maxY); };

  std::string s = SvgOpen(W, H, left, "Difficulty curve: closest call before the finish (lower is harder, 0 = lost)");
  // About six steps at most heights: 13 / 6 gives a line every 2 units. Below 6 the division gives
  // 0, and the max with 1 keeps the loop moving.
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
    // The colours repeat from the sixth policy on.
    const char* colour = kColours[k % 5];
    std::string pts;
    // A level without a run of this policy adds no point, so the line goes straight across the
    // gap.
    for (int i = 0; i < n; ++i)
      for (const PolicyRun& p : levels[size_t(i)].runs)
        if (p.policy == policies[k]) pts += Fmt("%.1f,", X(i)) + Fmt("%.1f ", Y(p.result.closest));
    s += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" points=\"" + pts + "\"/>\n";
    // A second pass, because SVG paints in order and the dots must lie over the line.
    for (int i = 0; i < n; ++i)
      for (const PolicyRun& p : levels[size_t(i)].runs) {
        if (p.policy != policies[k]) continue;
        const bool won = p.result.outcome == Outcome::Won;
        s += "<circle cx=\"" + Fmt("%.1f", X(i)) + "\" cy=\"" + Fmt("%.1f", Y(p.result.closest)) + "\" r=\"4\" fill=\"" +
             (won ? std::string(colour) : std::string("#e53935")) + "\"/>\n";
      }
    // Legend rows are 20 apart in the right margin: 54 for the first policy, 74 for the second.
    const double ly = top + 14 + 20 * double(k);
    s += "<line x1=\"" + Fmt("%.1f", left + plotW + 16) + "\" x2=\"" + Fmt("%.1f", left + plotW + 36) + "\" y1=\"" +
         Fmt("%.1f", ly) + "\" y2=\"" + Fmt("%.1f", ly) + "\" stroke=\"" + colour + "\" stroke-width=\"3\"/>\n";
    s += "<text x=\"" + Fmt("%.1f", left + plotW + 42) + "\" y=\"" + Fmt("%.1f", ly + 4) + "\">" + policies[k] +
         "</text>\n";
  }
  // The key for the red dots takes the row after the last policy.
  const double ly = top + 14 + 20 * double(policies.size());
  s += "<circle cx=\"" + Fmt("%.1f", left + plotW + 26) + "\" cy=\"" + Fmt("%.1f", ly) + "\" r=\"4\" fill=\"#e53935\"/>\n";
  s += "<text x=\"" + Fmt("%.1f", left + plotW + 42) + "\" y=\"" + Fmt("%.1f", ly + 4) + "\">lost</text>\n";
  s += "</svg>\n";
  return s;
}

// The first run with that name, or null. The pointer points into `l.runs` and is valid only while
// that vector is unchanged.
const PolicyRun* RunOf(const LevelRuns& l, const std::string& policy) {
  for (const PolicyRun& p : l.runs)
    if (p.policy == policy) return &p;
  return nullptr;
}

// Gives -1 for a missing run, which callers must tell apart from a real distance.
float ClosestCall(const LevelRuns& l, const std::string& policy) {
  const PolicyRun* p = RunOf(l, policy);
  return p ? p->result.closest : -1;
}

// Draws the best policy's money and the three upgrade prices on one scale, so that earnings can be
// read against costs. Unlike the difficulty chart, a missing value breaks the line instead of
// being bridged.
std::string EconomyChartSvg(const std::vector<LevelRuns>& levels, const std::string& bestPolicy) {
  const double W = 760, H = 380, left = 64, right = 150, top = 40, bottom = 48;
  const double plotW = W - left - right, plotH = H - top - bottom;
  struct Series {
    const char* name;
    const char* colour;
    std::vector<double> v;  // < 0: no point
  };
  Series earned{"earned", "#43a047", {}}, income{"income price", "#8e24aa", {}}, power{"power price", "#1e88e5", {}},
      width{"width price", "#fb8c00", {}};
  double maxY = 10;
  for (const LevelRuns& l : levels) {
    const PolicyRun* p = RunOf(l, bestPolicy);
    // Called once per series for every level, also with -1, so that index i in a series is index i
    // in `levels`. The -1 cannot lower maxY, which starts at 10.
    auto add = [&](Series& s, double v) {
      s.v.push_back(v);
      maxY = std::max(maxY, v);
    };
    add(earned, p ? double(p->result.money) : -1);
    // A complete upgrade has no price to draw, so its 0 becomes a gap rather than a point on the
    // axis.
    add(income, p && p->result.prices.income > 0 ? double(p->result.prices.income) : -1);
    add(power, p && p->result.prices.power > 0 ? double(p->result.prices.power) : -1);
    add(width, p && p->result.prices.width > 0 ? double(p->result.prices.width) : -1);
  }
  // The step grows with the range to keep the labels apart, and the top is rounded up to a full
  // step: 130 takes step 20 and becomes 140.
  const double step = maxY > 400 ? 100 : maxY > 150 ? 50 : maxY > 60 ? 20 : 10;
  maxY = step * std::ceil(maxY / step);
  const int n = int(levels.size());
  auto X = [&](int i) { return left + (n <= 1 ? plotW / 2 : plotW * i / (n - 1)); };
  auto Y = [&](double v) { return top + plotH * (1 - v / maxY); };
  std::string s =
      SvgOpen(W, H, left, "Economy: money earned per level against the shop's prices at its start (" + bestPolicy + ")");
  for (double k = 0; k <= maxY + 1e-9; k += step) {
    s += "<line x1=\"" + Fmt("%.1f", left) + "\" x2=\"" + Fmt("%.1f", left + plotW) + "\" y1=\"" + Fmt("%.1f", Y(k)) +
         "\" y2=\"" + Fmt("%.1f", Y(k)) + "\" stroke=\"#e0e0e0\"/>\n";
    s += "<text x=\"" + Fmt("%.1f", left - 8) + "\" y=\"" + Fmt("%.1f", Y(k) + 4) + "\" text-anchor=\"end\">" +
         Fmt("%.0f", k) + "</text>\n";
  }
  for (int i = 0; i < n; ++i)
    s += "<text x=\"" + Fmt("%.1f", X(i)) + "\" y=\"" + Fmt("%.1f", top + plotH + 18) + "\" text-anchor=\"middle\">" +
         std::to_string(levels[size_t(i)].level) + "</text>\n";
  s += "<text x=\"" + Fmt("%.1f", left + plotW / 2) + "\" y=\"" + Fmt("%.1f", H - 8) +
       "\" text-anchor=\"middle\">level</text>\n";
  s += "<text transform=\"translate(16," + Fmt("%.1f", top + plotH / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">money</text>\n";
  int k = 0;
  for (const Series* series : {&earned, &income, &power, &width}) {
    std::string pts;
    for (int i = 0; i < n; ++i) {
      const double v = series->v[size_t(i)];
      // A gap ends the current piece of line. Values 50, 60, -1, 80 give a line through the first
      // two and a lone dot for the last.
      if (v < 0) {
        if (!pts.empty())
          s += "<polyline fill=\"none\" stroke=\"" + std::string(series->colour) + "\" stroke-width=\"2\" points=\"" +
               pts + "\"/>\n";
        pts.clear();
        continue;
      }
      pts += Fmt("%.1f,", X(i)) + Fmt("%.1f ", Y(v));
      s += "<circle cx=\"" + Fmt("%.1f", X(i)) + "\" cy=\"" + Fmt("%.1f", Y(v)) + "\" r=\"3\" fill=\"" +
           series->colour + "\"/>\n";
    }
    // Draws the last piece, which no gap has closed.
    if (!pts.empty())
      s += "<polyline fill=\"none\" stroke=\"" + std::string(series->colour) + "\" stroke-width=\"2\" points=\"" + pts +
           "\"/>\n";
    const double ly = top + 14 + 20 * double(k++);
    s += "<line x1=\"" + Fmt("%.1f", left + plotW + 16) + "\" x2=\"" + Fmt("%.1f", left + plotW + 36) + "\" y1=\"" +
         Fmt("%.1f", ly) + "\" y2=\"" + Fmt("%.1f", ly) + "\" stroke=\"" + series->colour + "\" stroke-width=\"3\"/>\n";
    s += "<text x=\"" + Fmt("%.1f", left + plotW + 42) + "\" y=\"" + Fmt("%.1f", ly + 4) + "\">" + series->name +
         "</text>\n";
  }
  s += "</svg>\n";
  return s;
}

// `allPolicies` tells whether the runs cover every policy. The rules that count winners apply only
// then, since a partial set would prove nothing about the policies left out. Levels 4 and 5 have
// no such rule.
std::vector<std::string> OutcomeProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                         bool allPolicies) {
  std::vector<std::string> out;
  for (const LevelRuns& l : levels) {
    int won = 0;
    for (const PolicyRun& p : l.runs) won += p.result.outcome == Outcome::Won;
    const PolicyRun* best = RunOf(l, bestPolicy);
    const std::string name = "level " + std::to_string(l.level);
    // A level where the best policy was not run is passed over, not reported.
    if (best && best->result.outcome != Outcome::Won)
      out.push_back(name + ": the best policy (" + bestPolicy + ") does not win it");
    if (allPolicies && l.level <= 3 && won < int(l.runs.size()))
      out.push_back(name + ": an early level must be won by every policy");
    if (allPolicies && l.level >= 6 && won == int(l.runs.size()))
      out.push_back(name + ": every policy wins it; from level 6 on at least one must lose");
  }
  return out;
}

std::vector<std::string> RunnerSeenProblems(const std::vector<LevelRuns>& levels) {
  std::vector<std::string> out;
  for (const LevelRuns& l : levels)
    for (const PolicyRun& p : l.runs) {
      const RunResult& r = p.result;
      // Exactly the least share still passes.
      if (r.leastSeen >= kLeastRunnerSeen) continue;
      char line[96];
      std::snprintf(line, sizeof line, "level %d (%s): only %.0f %% of the runner in sight at ", l.level, p.policy.c_str(),
                    100.0 * double(r.leastSeen));
      // The moment's text is added outside the buffer, so its length is not limited by it.
      out.push_back(line + r.leastSeenMoment + "; at least " + std::to_string(int(kLeastRunnerSeen * 100)) + " % must be");
    }
  return out;
}

// Checks the shape of the whole run from level 1 to 20: the best policy's start, end and steady
// fall, the person's wins, and how long the shop still has something to sell.
std::vector<std::string> CurveProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                       const std::string& personPolicy) {
  std::vector<std::string> out;
  auto at = [&](int level) -> const LevelRuns* {
    for (const LevelRuns& l : levels)
      if (l.level == level) return &l;
    return nullptr;
  };
  const LevelRuns* first = at(1);
  const LevelRuns* last = at(20);
  // Only the two ends are required here. A missing level in between counts as 0 in its block's
  // mean and as not won by the person.
  if (!first || !last) return {"the curve needs levels 1 to 20"};
  char line[200];
  const float start = ClosestCall(*first, bestPolicy), end = ClosestCall(*last, bestPolicy);
  // Looser than the 8 named in the message. A missing run gives -1 and is reported here too.
  if (start < 6.5f) {
    std::snprintf(line, sizeof line, "level 1: the best policy's closest call is %.1f units; about 8 expected", double(start));
    out.push_back(line);
  }
  // Judged at the table's precision: 3.0 as printed is 3 or less.
  if (end >= 3.05f || end <= 0) {
    std::snprintf(line, sizeof line, "level 20: the best policy's closest call is %.1f units; 3 or less (and won) expected",
                  double(end));
    out.push_back(line);
  }
  // Falling: each block of five levels closer on average than the block before.
  double previous = 1e9;
  // Blocks are levels 1 to 5, 6 to 10, 11 to 15 and 16 to 20. The first is compared with 1e9, so
  // it passes and only sets the mark for the next.
  for (int block = 0; block < 4; ++block) {
    double sum = 0;
    // The max turns the -1 of a missing run into 0, so it cannot pull the sum below zero.
    for (int n = block * 5 + 1; n <= block * 5 + 5; ++n)
      if (const LevelRuns* l = at(n)) sum += std::max(0.0f, ClosestCall(*l, bestPolicy));
    const double mean = sum / 5;
    // An equal mean is reported too. Calls of 8, 7, 7, 6 and 6 give 6.8, so the next block must
    // average less than that.
    if (mean >= previous) {
      std::snprintf(line, sizeof line, "levels %d to %d: the best policy's mean closest call %.1f does not fall below %.1f",
                    block * 5 + 1, block * 5 + 5, mean, previous);
      out.push_back(line);
    }
    // The mark moves even after a failure: each block is judged against its neighbour, not against
    // the lowest so far.
    previous = mean;
  }
  int personLate = 0;
  for (int n = 1; n <= 20; ++n) {
    const LevelRuns* l = at(n);
    const PolicyRun* p = l ? RunOf(*l, personPolicy) : nullptr;
    const bool won = p && p->result.outcome == Outcome::Won;
    // Up to level 10 each miss is its own problem. The later levels are only counted, and five
    // wins out of ten are enough.
    if (n <= 10 && !won) out.push_back("level " + std::to_string(n) + ": the person does not win it");
    if (n > 10) personLate += won;
  }
  if (personLate < 5) out.push_back("the person wins only " + std::to_string(personLate) + " of levels 11 to 20");
  // The shop: power and width complete only in the last third, and not everything done by 20.
  for (int n = 1; n < 14; ++n) {
    // Looks at levels 1 to 13. Each level is judged by itself, so an upgrade that is complete
    // early can be listed several times.
    const LevelRuns* l = at(n);
    const PolicyRun* p = l ? RunOf(*l, bestPolicy) : nullptr;
    if (!p) continue;
    if (p->result.prices.power <= 0) out.push_back("level " + std::to_string(n) + ": power is already complete");
    if (p->result.prices.width <= 0) out.push_back("level " + std::to_string(n) + ": width is already complete");
  }
  // at(19) is tested here because the next line dereferences it. Income does not count in this
  // check, only power and width.
  if (const PolicyRun* p = RunOf(*last, bestPolicy); p && at(19)) {
    const PolicyRun* before = RunOf(*at(19), bestPolicy);
    if (before && before->result.prices.power <= 0 && before->result.prices.width <= 0)
      out.push_back("level 20: power and width were both complete before it; nothing left worth buying");
  }
  return out;
}

// Applies to levels from kFirstLateLevel on; earlier ones are skipped and do not enter the
// person's share.
std::vector<std::string> LateLevelProblems(const std::vector<LevelRuns>& levels, const std::string& bestPolicy,
                                           const std::string& personPolicy, const std::string& centrePolicy) {
  std::vector<std::string> out;
  int late = 0, personWon = 0;
  for (const LevelRuns& l : levels) {
    if (l.level < kFirstLateLevel) continue;
    const std::string name = "level " + std::to_string(l.level);
    ++late;
    const PolicyRun* centre = RunOf(l, centrePolicy);
    // Here a win is the problem: steering has to matter on a late level. A missing run of this
    // policy is not reported.
    if (centre && centre->result.outcome == Outcome::Won) out.push_back(name + ": won by a runner that never steers");
    const PolicyRun* person = RunOf(l, personPolicy);
    // A level without the person's run still counts in `late`, so it weighs as a loss.
    personWon += person && person->result.outcome == Outcome::Won;
    // The list is also empty when novelty was never checked, so the flag has to be tested first.
    if (l.noveltyChecked && l.newThings.empty()) out.push_back(name + ": brings nothing the five levels before it did not have");
    const PolicyRun* best = RunOf(l, bestPolicy);
    // The conditional makes a temporary copy, which the const reference keeps alive to the end of
    // this pass. The test on `best` below keeps the default prices from being judged.
    const ShopPrices& p = best ? best->result.prices : ShopPrices{};
    if (l.level == 50 && best && p.income <= 0 && p.power <= 0 && p.width <= 0)
      out.push_back(name + ": the shop has nothing left to sell");
  }
  // Doubling the wins avoids rounding half of an odd count: of 5 levels, 2 wins give 4 < 5 and are
  // reported, while 3 pass.
  if (late > 0 && 2 * personWon < late)
    out.push_back("the person wins only " + std::to_string(personWon) + " of the " + std::to_string(late) +
                  " levels from " + std::to_string(kFirstLateLevel) + " on; at least half expected");
  return out;
}

}  // namespace levelcheck
