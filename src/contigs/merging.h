#pragma once
// Merging along links that leave no choice: the first contig of a chain that
// the walk reaches absorbs the whole chain, first at its end and then at its
// start, through the records' extension; the absorbed contigs leave the pool.
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Returns the contigs that were fresh when reached and not absorbed, in pool
// order, each with its weight recomputed as sum / k-mer positions. Every
// contig of the input ends not fresh. `d` is the overlap distance of every
// join (1: k_mer - 1 letters shared). Throws Error for a kept contig with no
// k-mer position (k_mer - 1 letters), whose weight has no value.
std::vector<scontig*> mergecontig(const std::vector<scontig*>& contigpool, std::int64_t d = 1);
std::vector<contig*> mergecontig(const std::vector<contig*>& contigpool, std::int64_t d = 1);

}  // namespace lumoro
