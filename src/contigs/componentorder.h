#pragma once
// Order of a pool by the connected components of its link graph: smallest
// components first, each listed breadth-first from one of its outermost
// contigs. The contig file lists the pool in this order.
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// `current`, then every contig reachable through `pre` and `next` links, in
// breadth-first order (each member's `pre` entries, then its `next` entries).
std::vector<scontig*> bfscontig(scontig* current);
std::vector<contig*> bfscontig(contig* current);

// The order of two components: -1 when b has more contigs than a, 1 when
// fewer; with equal counts -1 when b's first contig is the longer, else 1.
// Never 0: a stable sort that asks only "before?" keeps equal components in
// the order they were found.
int arrangecmp(const std::vector<scontig*>& a, const std::vector<scontig*>& b);
int arrangecmp(const std::vector<contig*>& a, const std::vector<contig*>& b);

// A new list holding each contig of a pruned pool once: components in stable
// ascending order of (size, length of the first contig found), each of more
// than one contig listed breadth-first from its last-found member. Leaves
// every contig of the pool not fresh.
std::vector<scontig*> arrangecontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> arrangecontig(const std::vector<contig*>& contigpool);

}  // namespace lumoro
