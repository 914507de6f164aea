/*
 * Implements reference mapping for both contig types through one template. Every contig's fresh
 * flag is set, the end pairs are mapped onto the references, and the containment test calls back
 * once for each confirmed containment. The callback clears the query's fresh flag, logs the window
 * and marks the covered letters of that reference. Afterwards the contained contigs are collected,
 * their statistics are printed and the overall covered fraction is logged.
 */
#include "mapping/reference.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "control/output.h"
#include "control/texts.h"
#include "output/statistics.h"

namespace lumoro {

namespace {

template <class C>
coveragemarks referencemapping(const std::vector<C*>& contigpool, const std::vector<contig*>& refpool,
                               const pairmapper<C>& mapper, const aligner& align) {
  // Fresh is set on all contigs before the test, so that only this call's containments clear it.
  for (C* c : contigpool) c->fresh = true;
  coveragemarks marks;
  marks.reserve(refpool.size());
  for (const contig* r : refpool) marks.emplace_back(r->sequence.size(), 0);
  const std::vector<hitpair<C>> pairs = mapper(refpool, contigpool);

  // Maps each reference record to its entry in marks, because the callback receives the target
  // pointer, not an index.
  std::unordered_map<const contig*, std::size_t> position;
  for (std::size_t i = 0; i < refpool.size(); ++i) position.emplace(refpool[i], i);
  const targetset targets(refpool.begin(), refpool.end());
  const containmentsettings settings{.spanrule = false, .selfexclusion = false, .querywindow = false,
                                     .orderedgates = true, .passover = {},
                                     .tolerance = bubbletolerance};
  Output& o = out();
  containmenttest(pairs, targets, settings, align,
                  [&](std::int64_t i, contig* target, std::int64_t start, std::int64_t lrs, bool) {
                    pairs[static_cast<std::size_t>(i)].query->fresh = false;
                    std::vector<std::uint8_t>& m = marks[position.at(target)];
                    const auto length = static_cast<std::int64_t>(m.size());
                    o.print(length, start, start + lrs);
                    // The window ends where the right-hand hit ends, inside
                    // the reference; clamp all the same.
                    const std::int64_t from = std::clamp<std::int64_t>(start, 0, length);
                    const std::int64_t to = std::clamp<std::int64_t>(start + lrs, from, length);
                    // Marks the half-open range [from, to). Letters already marked by an
                    // overlapping window stay 1, so totalmap below counts them only once.
                    std::fill(m.begin() + from, m.begin() + to, 1);
                  });

  // The owners of the pairs, each once, in the order of their first pair.
  std::vector<C*> contained;
  std::unordered_set<const C*> seen;
  for (const hitpair<C>& p : pairs)
    if (!p.query->fresh && seen.insert(p.query).second) contained.push_back(p.query);
  o.print("mapped contig:");
  stacontig(contained);

  std::int64_t totallength = 0, totalmap = 0;
  for (const std::vector<std::uint8_t>& m : marks) {
    totallength += static_cast<std::int64_t>(m.size());
    totalmap += std::count(m.begin(), m.end(), std::uint8_t{1});
  }
  // References without letters leave nothing to cover: shown as 0.0, not
  // as a division by zero.
  const double fraction =
      totallength == 0 ? 0.0 : static_cast<double>(totalmap) / static_cast<double>(totallength);
  o.print("coverage:", totalmap, "/", totallength, "=", fraction);
  return marks;
}

}  // namespace

coveragemarks mapref(const std::vector<scontig*>& contigpool, const std::vector<contig*>& refpool,
                     const pairmapper<scontig>& mapper, const aligner& align) {
  return referencemapping(contigpool, refpool, mapper, align);
}

coveragemarks mapref(const std::vector<contig*>& contigpool, const std::vector<contig*>& refpool,
                     const pairmapper<contig>& mapper, const aligner& align) {
  return referencemapping(contigpool, refpool, mapper, align);
}

}  // namespace lumoro
