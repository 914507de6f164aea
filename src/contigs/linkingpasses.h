#pragma once
// The linking passes: relink a pool and merge it along the links that leave
// no choice, at overlap k_mer - 1 (extendcontig) or at decreasing overlaps
// for the contigs that still have a free side (multidistancecontig).
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// refresh, link at distance 1 (appended to the links already there), merge.
std::vector<scontig*> extendcontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> extendcontig(const std::vector<contig*>& contigpool);

// The same with same-strand links only; prints "link contig dg:" and
// "merge contig:" with the time before the linking and before the merge.
std::vector<scontig*> extendcontigtrans(const std::vector<scontig*>& contigpool);
std::vector<contig*> extendcontigtrans(const std::vector<contig*>& contigpool);

// Stages d = 2 .. distance: the contigs linked at both sides are set aside,
// the others linked at distance d, reduced and merged at d. Then the set-aside
// contigs are appended, every link dropped, and the whole list relinked and
// merged at distance 1.
std::vector<scontig*> multidistancecontig(const std::vector<scontig*>& contigpool, std::int64_t distance);
std::vector<contig*> multidistancecontig(const std::vector<contig*>& contigpool, std::int64_t distance);

// The same with same-strand links only.
std::vector<scontig*> multidistancecontigtrans(const std::vector<scontig*>& contigpool,
                                               std::int64_t distance);
std::vector<contig*> multidistancecontigtrans(const std::vector<contig*>& contigpool,
                                              std::int64_t distance);

// Keeps the first occurrence of every (neighbour, flag) pair on each side of
// every contig, in the side's order; returns the list passed in. Throws
// Error naming the contig when a side's flag list is shorter than its links.
std::vector<scontig*>& reducelink(std::vector<scontig*>& contigpool);
std::vector<contig*>& reducelink(std::vector<contig*>& contigpool);

}  // namespace lumoro
