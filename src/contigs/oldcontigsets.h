#pragma once
// The older, self-contained contig-set pipeline (no pipeline calls it). From
// the pool as handed in it takes once: maxweight = 10 + the highest weight,
// largeweight = the weight of the contig greatest by (length, weight), and
// contigweightconstrain = largeweight * idealfraction1. With the pass lengths
// L1 = k_mer + k_mer / 3, L2 = k_mer + 2 * k_mer / 3, L3 = 2 * k_mer it runs:
// tips and erroneous connections at L1, L2, L3 with contigweightconstrain;
// the isolated-contig filter (100); the same passes with maxweight *
// idealfraction1; fixed passes at readlength and 100; read-bridge linking;
// two mean-length passes (meanlength * idealfraction2 with idealnumber, then
// with largeweight * idealfraction1); read-bridge linking again; the
// component order, its listing and outname + "_pre_contig.fa"; the final
// removal at length 100; the two listings and outname + "_contig.fa". All
// lines go to the progress log.
//
// The read-to-node list, the reads and the number that serves as a length
// bound are three arguments. Throws Error, before printing anything, for an
// empty pool (no highest weight), and after the first read-bridge linking
// for a pool it left empty (no mean length), before any file is written.
//
// Cost: the sum of the called passes.
#include <cstdint>
#include <string>
#include <vector>

#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

std::vector<scontig*> assemblecontig2(const std::vector<scontig*>& contigpool, const nodepool_t& matepool,
                                      const ReadPool& readpool, std::int64_t readlength);

}  // namespace lumoro
