#pragma once
// A list that grows at both ends: a vector with free room before its first
// element as well as after its last. A contig's node list takes the slots of
// an absorbed predecessor at its front; with a plain vector every such step
// would move the whole list. Growth at either end costs amortised time
// proportional to the elements added. Iterators are plain pointers, valid
// until the next growth.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lumoro {

template <class T>
class bilist {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;
  using size_type = std::size_t;

  bilist() = default;
  bilist(std::initializer_list<T> l) : buf_(l) {}
  explicit bilist(std::vector<T> v) : buf_(std::move(v)) {}
  template <class It>
  bilist(It first, It last) : buf_(first, last) {}

  size_type size() const { return buf_.size() - off_; }
  bool empty() const { return size() == 0; }
  T* data() { return buf_.data() + off_; }
  const T* data() const { return buf_.data() + off_; }
  iterator begin() { return data(); }
  iterator end() { return buf_.data() + buf_.size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return buf_.data() + buf_.size(); }
  T& operator[](size_type i) { return buf_[off_ + i]; }
  const T& operator[](size_type i) const { return buf_[off_ + i]; }
  T& at(size_type i) {
    if (i >= size()) throw std::out_of_range("bilist::at");
    return (*this)[i];
  }
  const T& at(size_type i) const {
    if (i >= size()) throw std::out_of_range("bilist::at");
    return (*this)[i];
  }
  T& front() { return buf_[off_]; }
  const T& front() const { return buf_[off_]; }
  T& back() { return buf_.back(); }
  const T& back() const { return buf_.back(); }

  void push_back(T x) { buf_.push_back(std::move(x)); }
  void push_front(T x) {
    if (off_ == 0) grow_front(1);
    buf_[--off_] = std::move(x);
  }
  void pop_back() { buf_.pop_back(); }
  void pop_front() { buf_[off_++] = T{}; if (off_ == buf_.size()) clear(); }
  // Elements [first, last) added at the end / at the front, in their order.
  // The range may not come from this list.
  template <class It>
  void append(It first, It last) { buf_.insert(buf_.end(), first, last); }
  template <class It>
  void prepend(It first, It last) {
    std::size_t n = static_cast<std::size_t>(std::distance(first, last));
    if (n > off_) grow_front(n);
    off_ -= n;
    std::copy(first, last, buf_.begin() + static_cast<std::ptrdiff_t>(off_));
  }
  void reverse() { std::reverse(begin(), end()); }
  void clear() { buf_.clear(); off_ = 0; }
  void reserve(size_type n) { buf_.reserve(off_ + n); }
  iterator insert(const_iterator pos, T x) {
    std::size_t i = static_cast<std::size_t>(pos - begin());
    buf_.insert(buf_.begin() + static_cast<std::ptrdiff_t>(off_ + i), std::move(x));
    return begin() + i;
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    std::size_t i = static_cast<std::size_t>(first - begin());
    std::size_t j = static_cast<std::size_t>(last - begin());
    buf_.erase(buf_.begin() + static_cast<std::ptrdiff_t>(off_ + i),
               buf_.begin() + static_cast<std::ptrdiff_t>(off_ + j));
    return begin() + i;
  }
  std::vector<T> tovector() const { return std::vector<T>(begin(), end()); }
  // Free room before the first element (for tests of the growth rule).
  size_type frontroom() const { return off_; }

 private:
  void grow_front(std::size_t need) {
    std::size_t n = size();
    std::size_t room = std::max(need, n) + 4;
    std::vector<T> nb;
    nb.reserve(room + n);
    nb.resize(room);
    nb.insert(nb.end(), std::make_move_iterator(begin()), std::make_move_iterator(end()));
    buf_.swap(nb);
    off_ = room;
  }

  std::vector<T> buf_;
  std::size_t off_ = 0;
};

}  // namespace lumoro
