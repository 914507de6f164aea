#pragma once
// Coverage peak: the typical count of a genomic k-mer among the repeated
// ones, the node splitter's ideal number and consensus floor and the scale
// of thin tips.
//
// Cost: one pass over the counts and a histogram of cap + 1 entries; the
// fallback median copies the counts once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dozerur::engine {

struct coveragerule {
  std::uint64_t lowest = 2;  // smallest count of a repeated k-mer, and the smallest peak
  std::size_t cap = 255;     // counts above this fall into its bucket
};

// From the lowest count, the histogram is followed down its valley of
// erroneous k-mers; past it, the count c with the most k-mer positions
// (c × number of k-mers seen c times; the first on ties) is the peak. With
// no valley (the peak would be the lowest count) the median count stands in,
// never below the lowest.
inline std::uint64_t coveragepeak(const std::vector<std::uint32_t>& counts,
                                  const coveragerule& rule = {}) {
  const std::size_t lowest = static_cast<std::size_t>(rule.lowest), cap = rule.cap;
  if (counts.empty()) return rule.lowest;
  std::vector<std::uint64_t> hist(cap + 1, 0);
  for (std::uint32_t c : counts) ++hist[std::min<std::size_t>(c, cap)];
  std::size_t c = lowest;
  while (c + 1 < cap && hist[c + 1] < hist[c]) ++c;
  std::size_t best = c;
  for (std::size_t j = c; j < cap; ++j)
    if (hist[j] * j > hist[best] * best) best = j;
  if (best <= lowest) {
    std::vector<std::uint32_t> tmp(counts);
    std::nth_element(tmp.begin(), tmp.begin() + static_cast<std::ptrdiff_t>(tmp.size() / 2),
                     tmp.end());
    best = std::max<std::size_t>(lowest, tmp[tmp.size() / 2]);
  }
  return best;
}

}  // namespace dozerur::engine
