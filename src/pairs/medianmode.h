#pragma once
// Median, mode and joint sort: the small list operations under the insert-size
// statistics, read-bridge and scaffold link selection and the link filters.
//
// One ordering serves all of them (compareitems): numbers by value (a true
// flag counts as 1, false as 0), texts in byte order (a prefix first), lists
// and pairs element by element, and contig records by their creation serial,
// so that ties between links to different contigs break the same way in
// every run and never by address. Sorts are stable.
#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "control/errors.h"
#include "control/value.h"

namespace lumoro {

// -1, 0 or 1 as a is before, equal to or after b. Values: numbers by value
// (integer against real exactly as far as a double allows), texts by bytes,
// lists element by element; kinds that differ order none < number < text <
// list.
int compareitems(const Value& a, const Value& b);

inline int compareitems(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}
inline int compareitems(const std::string& a, const std::string& b) {
  return compareitems(std::string_view(a), std::string_view(b));
}

template <class T>
  requires std::is_arithmetic_v<T>
int compareitems(T a, T b) {
  return (b < a) - (a < b);
}

// Records that carry a creation serial (scontig, contig) order by it.
template <class R>
  requires requires(const R* r) { r->serial; }
int compareitems(const R* a, const R* b) {
  if (a == b) return 0;
  return a->serial < b->serial ? -1 : 1;
}
template <class R>
  requires requires(const R* r) { r->serial; }
int compareitems(R* a, R* b) {
  return compareitems(static_cast<const R*>(a), static_cast<const R*>(b));
}

template <class A, class B>
int compareitems(const std::pair<A, B>& a, const std::pair<A, B>& b);
template <class T>
int compareitems(const std::vector<T>& a, const std::vector<T>& b);

// Any other type with operator< (for instance a caller's own observation
// record).
template <class T>
  requires(!std::is_arithmetic_v<T> && !std::is_pointer_v<T>) && requires(const T& x) { x < x; }
int compareitems(const T& a, const T& b) {
  return (b < a) - (a < b);
}

template <class A, class B>
int compareitems(const std::pair<A, B>& a, const std::pair<A, B>& b) {
  if (int c = compareitems(a.first, b.first)) return c;
  return compareitems(a.second, b.second);
}
template <class T>
int compareitems(const std::vector<T>& a, const std::vector<T>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (int c = compareitems(static_cast<const T&>(a[i]), static_cast<const T&>(b[i]))) return c;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

// Sorts `a` in place, ascending and stable, and returns a copy of its element
// at index size / 2 (the upper middle for an even size). Throws Error for an
// empty list. O(n log n).
template <class T>
T medium(std::vector<T>& a) {
  if (a.empty()) throw Error("median of an empty list");
  std::stable_sort(a.begin(), a.end(), [](const T& x, const T& y) { return compareitems(x, y) < 0; });
  return a[a.size() / 2];
}

// The value of the longest run of equal consecutive elements of `l` (sorted
// ascending by every caller) and the run's length; between runs of equal
// length the larger value wins. `l` is not changed. Throws Error for an
// empty list. One pass.
template <class T>
std::pair<T, std::int64_t> findmaxcount(const std::vector<T>& l) {
  if (l.empty()) throw Error("most frequent value of an empty list");
  std::size_t best = 0;
  std::int64_t bestcount = 0;
  std::size_t c = 0;
  while (c < l.size()) {
    const std::size_t start = c;
    std::int64_t count = 1;
    ++c;
    while (c < l.size() && compareitems(l[start], l[c]) == 0) {
      ++c;
      ++count;
    }
    // Rows (count, value) sorted ascending, the last taken: a later run of
    // the same length wins when its value is not smaller.
    if (count > bestcount || (count == bestcount && compareitems(l[start], l[best]) >= 0)) {
      best = start;
      bestcount = count;
    }
  }
  return {l[best], bestcount};
}

namespace detail {

template <class Col>
int comparecells(const Col& col, std::size_t x, std::size_t y) {
  if constexpr (std::is_same_v<Col, std::vector<bool>>) {
    return compareitems(static_cast<bool>(col[x]), static_cast<bool>(col[y]));
  } else {
    return compareitems(col[x], col[y]);
  }
}

template <class Col>
void permute(Col& col, const std::vector<std::size_t>& order) {
  std::vector<typename Col::value_type> t;
  t.reserve(order.size());
  for (std::size_t i : order) {
    if constexpr (std::is_same_v<Col, std::vector<bool>>) {
      t.push_back(static_cast<bool>(col[i]));
    } else {
      t.push_back(std::move(col[i]));
    }
  }
  for (std::size_t i = 0; i < order.size(); ++i) col[i] = std::move(t[i]);
}

}  // namespace detail

// Sorts parallel columns jointly, in place: row i is (first[i], rest[i]...),
// rows ascend column by column, stably. The number of rows is the first
// column's size; elements of a longer column beyond it stay where they are.
// Throws Error, before anything changes, when a column is shorter than the
// first. No column object is replaced. O(n log n) for n rows.
template <class First, class... Rest>
void sorttuple(First& first, Rest&... rest) {
  const std::size_t n = first.size();
  if (((rest.size() < n) || ...)) throw Error("joint sort: a column is shorter than the first");
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    int c = detail::comparecells(first, x, y);
    ((c == 0 ? (c = detail::comparecells(rest, x, y), 0) : 0), ...);
    return c < 0;
  });
  detail::permute(first, order);
  (detail::permute(rest, order), ...);
}

}  // namespace lumoro
