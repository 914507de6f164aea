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

// A new list holding each contig of a pruned pool once: components in stable
// ascending order of (size, length of the first contig found), each of more
// than one contig listed breadth-first from its last-found member. Leaves
// every contig of the pool not fresh.
std::vector<scontig*> arrangecontig(std::vector<scontig*>& contigpool);
std::vector<contig*> arrangecontig(std::vector<contig*>& contigpool);

}  // namespace lumoro
