#pragma once
// Upkeep of a pool's visit flags and links between the passes that work on
// it. A contig that left the pool is not fresh when the next prune runs; the
// prune then cuts every link to it and merges along the links that are left.
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Every contig fresh; returns the list passed in.
std::vector<scontig*>& refreshcontig(std::vector<scontig*>& contigpool);
std::vector<contig*>& refreshcontig(std::vector<contig*>& contigpool);

// Every contig given four new empty link lists (distance lists and fresh
// untouched); returns the list passed in.
std::vector<scontig*>& cleancontig(std::vector<scontig*>& contigpool);
std::vector<contig*>& cleancontig(std::vector<contig*>& contigpool);

// Members made fresh, every link to a contig that is not fresh cut (the
// other links keep their order), then mergecontig at distance 1.
std::vector<scontig*> prunecontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> prunecontig(const std::vector<contig*>& contigpool);

}  // namespace lumoro
