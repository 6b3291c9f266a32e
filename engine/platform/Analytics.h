#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RecentRecords.h"

namespace eng {

// One parameter of an analytics event; events keep their parameters in the order given.
struct AnalyticsParam {
  std::string key;
  int32_t value = 0;
  bool operator==(const AnalyticsParam&) const = default;
};

// An event's parameters, in order. The first few are kept inline, so an event of the game's
// (two parameters, keys short enough to live inside their strings) is made, copied and
// recorded without allocating.
class AnalyticsParams {
 public:
  static constexpr size_t kInline = 4;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = AnalyticsParam;
    using difference_type = std::ptrdiff_t;
    using pointer = const AnalyticsParam*;
    using reference = const AnalyticsParam&;
    const_iterator(const AnalyticsParams* p, size_t i) : p_(p), i_(i) {}
    const AnalyticsParam& operator*() const { return (*p_)[i_]; }
    const AnalyticsParam* operator->() const { return &(*p_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const AnalyticsParams* p_;
    size_t i_;
  };
  using value_type = AnalyticsParam;
  using iterator = const_iterator;

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<AnalyticsParam> params) {
    for (const AnalyticsParam& p : params) push_back(p);
  }

  void push_back(AnalyticsParam p) {
    if (size_ < kInline) inline_[size_] = std::move(p);
    else more_.push_back(std::move(p));
    ++size_;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const AnalyticsParam& operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  bool operator==(const AnalyticsParams& o) const {
    if (size_ != o.size_) return false;
    for (size_t i = 0; i < size_; ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }

 private:
  std::array<AnalyticsParam, kInline> inline_{};
  std::vector<AnalyticsParam> more_;
  size_t size_ = 0;
};

// The engine's analytics: custom events with a name and integer parameters. Fire and forget.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void CustomEvent(std::string_view name, const AnalyticsParams& params) = 0;
};

// Test double: keeps the events, the latest kMostRecordsKept at least.
class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    AnalyticsParams params;
  };
  void CustomEvent(std::string_view name, const AnalyticsParams& params) override {
    events.push_back({std::string(name), params});
    KeepRecent(events);
  }
  std::vector<Event> events;
};

}  // namespace eng
