#pragma once
// Tip and erroneous-connection removal with bounds derived from the pool,
// written once for both contig kinds (contigkinds.h).
//
// fourceremove alternates fourceremovetips and
// fourceremoveerroneousconnections until a cycle of both no longer lowers the
// number of contigs. Each filter, in every pass, computes its bounds from the
// pool (or, with zero fractions, takes 2 * k_mer letters and c_number), marks
// every contig kept or dropped in `fresh`, spares at every contig end with
// two or more weak neighbours the strongest of them, and hands the kept
// contigs to prunecontig. Dropped contigs leave not fresh, so the prune cuts
// the links to them.
//
// The earlier forms (suffix _o, and fourceprune) take a fraction of 0 as a
// bound of 0 and spare nobody. No pipeline calls them.
//
// Log lines (progress log): per filter "remove tips: number contig" or
// "remove erroneous connections: number contig" with the count at its start,
// "number contig" with the count at its end, "round" with its pass counter;
// fourceremove ends with "round:" and its cycle counter. The earlier filters
// write only their word and counter.
//
// Cost: each pass is linear in the pool and its links; sparing scans each
// contig end's links once. Marks of the erroneous-connection filter that a
// bool cannot hold (spared, 2) live in a per-pass set of the spared records.
#include <vector>

#include "contigs/poolpair.h"
#include "records/nodeslot.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Returns [the pool after the last cycle, &nodepool]; nodepool is not read.
poolpair fourceremove(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, double fraction1,
                      double fraction2);
// The same over node contigs, handing back their read-end node list.
nodepoolpair fourceremove(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                          double fraction1, double fraction2);

// Length bound 2 * k_mer when fraction is 0, else fraction times the mean
// contig length (0 for an empty pool). A contig stays when it reaches the
// bound or has more than one link in all; at each end the longest weak
// neighbour (then the heaviest, then the one listed last) is spared.
std::vector<scontig*> fourceremovetips(const std::vector<scontig*>& contigpool, double fraction);
std::vector<contig*> fourceremovetips(const std::vector<contig*>& contigpool, double fraction);

// Bounds 2 * k_mer and c_number when both fractions are 0, else fraction1
// times the mean length and fraction2 times the pool's coverage per k-mer
// position; both 0 when the pool has no k-mer position. A contig stays when
// it reaches the length bound, branches at an end, or reaches the weight
// bound; at each end the weak neighbour with the largest sum (then weight,
// then listed last) is spared.
std::vector<scontig*> fourceremoveerroneousconnections(const std::vector<scontig*>& contigpool,
                                                       double fraction1, double fraction2);
std::vector<contig*> fourceremoveerroneousconnections(const std::vector<contig*>& contigpool,
                                                      double fraction1, double fraction2);

// Earlier forms: bounds always derived from the pool, no sparing.
// Log word "round".
std::vector<scontig*> fourceremovetips_o(const std::vector<scontig*>& contigpool, double fraction);
// Log word "round:".
std::vector<scontig*> fourceremoveerroneousconnections_o(const std::vector<scontig*>& contigpool,
                                                         double fraction1, double fraction2);
// Tip step with fraction1, then erroneous-connection step, per pass. Log word
// "round:".
std::vector<scontig*> fourceprune(const std::vector<scontig*>& contigpool, double fraction1, double fraction2);

}  // namespace lumoro
