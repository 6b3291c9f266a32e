#pragma once
#include <algorithm>
#include <vector>

namespace desktop {

// Frame times in seconds, for the benchmark's median and worst.
class FrameStats {
 public:
  void Add(double seconds) { times_.push_back(seconds); }
  size_t count() const { return times_.size(); }
  double Median() const {
    if (times_.empty()) return 0;
    std::vector<double> t = times_;
    std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
    return t[t.size() / 2];
  }
  double Worst() const { return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end()); }

 private:
  std::vector<double> times_;
};

}  // namespace desktop
