#pragma once
// Banded edit distance: substitutions, insertions and deletions cost one
// each, and an unknown letter (code 4 and above) equals no letter, itself
// included. Letter codes are those of kmers.h (A=0, C=1, G=2, T=3).
//
// Only cells within maxd of the diagonal are computed (no alignment within
// maxd leaves that band), and the computation stops at the first row whose
// every cell is above maxd (costs never fall along a path).
// Cost: O(na * maxd) time, O(maxd) memory.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace dozerur::engine {

inline bool sameletter(std::uint8_t x, std::uint8_t y) { return x == y && x < 4; }

// The edit distance between a (na letters) and b (nb letters) when it is at
// most maxd, else maxd + 1. With prefix, the distance between a and the
// closest prefix of b (b's letters after the alignment's end cost nothing).
// maxd must not be negative. scratch is reused between calls.
inline std::int64_t bandededit(const std::uint8_t* a, std::size_t na, const std::uint8_t* b,
                               std::size_t nb, std::int64_t maxd, bool prefix,
                               std::vector<std::int64_t>& scratch) {
  const auto sna = static_cast<std::int64_t>(na), snb = static_cast<std::int64_t>(nb);
  // No distance exceeds the longer text: a wider band only costs time.
  maxd = std::min(maxd, std::max(sna, snb));
  const std::int64_t over = maxd + 1;
  if (!prefix && (sna - snb > maxd || snb - sna > maxd)) return over;
  const std::int64_t width = 2 * maxd + 1;
  // Row i keeps cell c for column j = i + c - maxd.
  scratch.assign(static_cast<std::size_t>(2 * width), over);
  std::int64_t* row = scratch.data();
  std::int64_t* next = row + width;
  for (std::int64_t c = maxd; c < width && c - maxd <= snb; ++c) row[c] = c - maxd;
  for (std::int64_t i = 1; i <= sna; ++i) {
    std::int64_t least = over;
    const std::uint8_t ai = a[i - 1];
    for (std::int64_t c = 0; c < width; ++c) {
      const std::int64_t j = i + c - maxd;
      std::int64_t v = over;
      if (j == 0) {
        v = i;
      } else if (j > 0 && j <= snb) {
        v = row[c] + (sameletter(ai, b[j - 1]) ? 0 : 1);
        if (c + 1 < width) v = std::min(v, row[c + 1] + 1);
        if (c > 0) v = std::min(v, next[c - 1] + 1);
      }
      next[c] = std::min(v, over);
      least = std::min(least, next[c]);
    }
    if (least > maxd) return over;
    std::swap(row, next);
  }
  if (!prefix) return row[snb - sna + maxd];
  std::int64_t best = over;
  for (std::int64_t c = 0; c < width; ++c) {
    const std::int64_t j = sna + c - maxd;
    if (j >= 0 && j <= snb) best = std::min(best, row[c]);
  }
  return best;
}

}  // namespace dozerur::engine
