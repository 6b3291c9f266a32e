#pragma once
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace eng {

// A first-in first-out queue in one ring buffer that keeps its capacity: unlike std::deque,
// which frees and allocates a block every few dozen pushes and pops, a queue that has reached
// its largest size never allocates again.
template <class T>
class RingQueue {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator(const RingQueue* q, size_t i) : q_(q), i_(i) {}
    const T& operator*() const { return (*q_)[i_]; }
    const T* operator->() const { return &(*q_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const RingQueue* q_;
    size_t i_;
  };

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void reserve(size_t n) {
    if (n > buf_.size()) Regrow(n);
  }
  void clear() {
    head_ = 0;
    count_ = 0;
  }

  T& front() { return buf_[head_]; }
  const T& front() const { return buf_[head_]; }
  T& back() { return (*this)[count_ - 1]; }
  const T& back() const { return (*this)[count_ - 1]; }
  T& operator[](size_t i) { return buf_[(head_ + i) % buf_.size()]; }
  const T& operator[](size_t i) const { return buf_[(head_ + i) % buf_.size()]; }

  void push_back(const T& v) {
    if (count_ == buf_.size()) Regrow(buf_.empty() ? 8 : buf_.size() * 2);
    buf_[(head_ + count_) % buf_.size()] = v;
    ++count_;
  }
  // Puts `v` at position `at` (0 is the front), moving the ones from there on back by one.
  void insert(size_t at, const T& v) {
    push_back(v);
    for (size_t i = count_ - 1; i > at; --i) std::swap((*this)[i], (*this)[i - 1]);
  }
  void pop_front() {
    head_ = (head_ + 1) % buf_.size();
    --count_;
  }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  void Regrow(size_t capacity) {
    std::vector<T> next(capacity);
    for (size_t i = 0; i < count_; ++i) next[i] = (*this)[i];
    buf_.swap(next);
    head_ = 0;
  }

  std::vector<T> buf_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace eng
