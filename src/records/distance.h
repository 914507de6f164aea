#pragma once
// Sequence distance, k-mer position weights and bucket offsets.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace lumoro {

// Whether s1 lies within `distance` mismatching letters of s2. Tolerance 0:
// whole-text equality. Otherwise positions 0 .. len(s1)-1 are compared,
// stopping as soon as the count exceeds the tolerance; letters of s2 beyond
// len(s1) play no part. Throws Error when the scan reaches a position past
// the end of s2.
bool withindistance(std::string_view s1, std::string_view s2, std::int64_t distance);
// Mismatches over positions 0 .. len(s1)-1; throws Error when s2 is shorter.
std::int64_t distance(std::string_view s1, std::string_view s2);
// Weight 1 / (number of k-mers covering the position) for each of l
// positions. Throws Error for l from 1 to k_mer - 1 (no k-mer fits).
std::vector<double> getkmerweight(std::int64_t l);

// A bucket of a pair-range table: the run start .. cursor - 1 holds the items
// filed so far; file an item at `cursor` and advance it.
struct bucketrange {
  std::int64_t start = 0;
  std::int64_t cursor = 0;
};

// Pair-range table. `dg` maps key -> item count; for each key in dg's
// iteration order, ranges[key] = (running total, running total), then the
// total grows by the count. Returns the flat array of (sum of counts) zeros.
template <class T = std::int64_t, class CountMap, class RangeMap>
std::vector<T> sdg(const CountMap& dg, RangeMap& ranges) {
  std::int64_t total = 0;
  for (const auto& [key, count] : dg) {
    ranges[key] = bucketrange{total, total};
    total += static_cast<std::int64_t>(count);
  }
  return std::vector<T>(static_cast<std::size_t>(total), T{});
}

// Cursor-cell table, in place: each count of `dg` (key -> integer) is
// replaced by the key's offset o; cell o holds o + 1 (the fill cursor) and
// cells o + 1 .. o + count are the bucket's slots, all 0. Offsets ascend in
// dg's iteration order.
template <class CountMap>
std::vector<std::int64_t> fdg(CountMap& dg) {
  std::int64_t cells = 0;
  for (const auto& kv : dg) cells += static_cast<std::int64_t>(kv.second) + 1;
  std::vector<std::int64_t> flat(static_cast<std::size_t>(cells), 0);
  std::int64_t total = 0;
  for (auto& kv : dg) {
    std::int64_t c = static_cast<std::int64_t>(kv.second);
    kv.second = total;
    flat[static_cast<std::size_t>(total)] = total + 1;
    total += c + 1;
  }
  return flat;
}

}  // namespace lumoro
