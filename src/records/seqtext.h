#pragma once
// Text of a contig that grows at both ends. A contig's `sequence` grows at
// the front when it absorbs a predecessor and its `reverse` grows at the
// front when it absorbs a successor; with a plain string each such step
// would copy the whole contig, and a chain of n joins would cost n times the
// final length. seqtext keeps free room before its first letter as well as
// after its last, and doubles that room when it runs out, so growth at
// either end costs amortised time proportional to the letters added.
//
// Reading: it converts implicitly to std::string_view (pyslice, totext,
// comparisons and every function taking a view accept it); str() makes a
// std::string copy; size(), operator[], begin()/end(), data(), c_str(),
// substr() behave as on std::string. Writing: assignment from a text,
// append()/+= at the end, prepend() at the front.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace lumoro {

class seqtext {
 public:
  static constexpr std::size_t npos = std::string::npos;

  seqtext() = default;
  // Explicit, so that comparisons and + with texts are never ambiguous;
  // assignment from any text works.
  explicit seqtext(std::string s) : buf_(std::move(s)) {}
  explicit seqtext(std::string_view s) : buf_(s) {}
  explicit seqtext(const char* s) : buf_(s) {}

  seqtext& operator=(std::string s) { buf_ = std::move(s); off_ = 0; return *this; }
  seqtext& operator=(std::string_view s) { return assign(s); }
  seqtext& operator=(const char* s) { return assign(std::string_view(s)); }
  seqtext& assign(std::string_view s) {
    // s may point into this text: copy before replacing.
    std::string t(s);
    buf_ = std::move(t);
    off_ = 0;
    return *this;
  }

  std::size_t size() const { return buf_.size() - off_; }
  std::size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return buf_.data() + off_; }
  const char* c_str() const { return buf_.c_str() + off_; }
  const char* begin() const { return data(); }
  const char* end() const { return buf_.data() + buf_.size(); }
  char operator[](std::size_t i) const { return buf_[off_ + i]; }
  char& operator[](std::size_t i) { return buf_[off_ + i]; }
  char front() const { return buf_[off_]; }
  char back() const { return buf_.back(); }

  std::string_view view() const { return std::string_view(data(), size()); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  // As std::string::substr: throws std::out_of_range when pos > size().
  std::string substr(std::size_t pos = 0, std::size_t n = npos) const {
    if (pos > size()) throw std::out_of_range("seqtext::substr");
    return std::string(view().substr(pos, n));
  }

  seqtext& append(std::string_view s) {
    if (overlaps(s)) return append(std::string(s));
    buf_.append(s);
    return *this;
  }
  seqtext& operator+=(std::string_view s) { return append(s); }
  seqtext& operator+=(char c) { buf_.push_back(c); return *this; }
  seqtext& prepend(std::string_view s) {
    if (overlaps(s)) return prepend(std::string(s));
    if (s.size() > off_) grow_front(s.size());
    off_ -= s.size();
    std::copy(s.begin(), s.end(), buf_.begin() + static_cast<std::ptrdiff_t>(off_));
    return *this;
  }
  void clear() { buf_.clear(); off_ = 0; }
  // Free room before the first letter (for tests of the growth rule).
  std::size_t frontroom() const { return off_; }

  friend void swap(seqtext& a, seqtext& b) noexcept {
    a.buf_.swap(b.buf_);
    std::swap(a.off_, b.off_);
  }
  friend bool operator==(const seqtext& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const seqtext& a, const seqtext& b) { return a.view() == b.view(); }
  friend std::string operator+(const seqtext& a, std::string_view b) {
    std::string r;
    r.reserve(a.size() + b.size());
    r.append(a.view()).append(b);
    return r;
  }
  friend std::string operator+(std::string_view a, const seqtext& b) {
    std::string r;
    r.reserve(a.size() + b.size());
    r.append(a).append(b.view());
    return r;
  }
  friend std::string operator+(const seqtext& a, const seqtext& b) { return a + b.view(); }
  friend std::ostream& operator<<(std::ostream& os, const seqtext& s) { return os << s.view(); }

 private:
  bool overlaps(std::string_view s) const {
    const char* lo = buf_.data();
    const char* hi = lo + buf_.size();
    return !s.empty() && s.data() < hi && s.data() + s.size() > lo;
  }
  void grow_front(std::size_t need) {
    // New room: at least what is needed and at least the current length, so
    // repeated prepends reallocate a logarithmic number of times.
    std::size_t n = size();
    std::size_t room = std::max(need, n) + 16;
    std::string nb;
    nb.reserve(room + n + (buf_.capacity() - buf_.size()));
    nb.append(room, '\0');
    nb.append(view());
    buf_.swap(nb);
    off_ = room;
  }

  std::string buf_;
  std::size_t off_ = 0;
};

inline std::string totext(const seqtext& s) { return s.str(); }

}  // namespace lumoro
