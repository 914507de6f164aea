#pragma once
// Node information between two node contigs, and the pool's mean node
// coverage. No pipeline calls them; they serve the older contig model whose
// nodes carry their own place (contiginfo).
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Node i of cb takes the contiginfo of node i of ca (direction true) or of
// node nl - 1 - i (false), for i below nl, the length of ca's node list.
// Returns ca. Throws Error when cb's node list is shorter than ca's or holds
// an element that is not a node. Linear in nl.
contig* turnnodeinfo(contig* ca, contig* cb, bool direction);

// As turnnodeinfo, and folds cb into ca as its copy: with direction false
// cb's sequence becomes its reverse first; ca takes cb's sequence when ca's
// weight is strictly smaller; ca's weight becomes the sum of both. Returns ca.
contig* mergecontigp(contig* ca, contig* cb, bool direction);

// The ceiling of (sum of the pool's sums) / (number of node-list entries).
// Throws Error when the pool has no node-list entry.
std::int64_t idealconstrain(const std::vector<contig*>& contigpool);
std::int64_t idealconstrain(const std::vector<scontig*>& contigpool);

}  // namespace lumoro
