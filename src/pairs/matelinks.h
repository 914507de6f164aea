#pragma once
// Mate-pair links between contig ends and their distances.
//
// A read pair whose two reads each lie whole on one contig of the pool says,
// through the directions in which the reads lie, which two contig ends face
// each other across the gap, and how far apart they are: each such pair adds
// one gap estimate to the link between those ends. The link's distance entry
// (`nextdistance` / `predistance` at the link's index) is then the list of
// its estimates, one per supporting pair in pair order (`gapestimates`); the
// two entries of one link are distinct lists with equal contents.
//
// Link distance (after setinsertlink / setinsertlink_s): the offset from the
// start of a contig's last k-mer at that end to the start of the neighbour's
// first k-mer; d <= k_mer is an overlap of k_mer - d letters, d > k_mer means
// d - k_mer unknown letters between the ends.
//
// Numbers: an integer insert size gives integer estimates, a real one real
// estimates. Parameters are read at each use (`k_mer`, `s_number`,
// `c_number`).
#include <vector>

#include "control/value.h"
#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// Gives every contig of the pool `fresh` true and six new empty link lists,
// then adds one gap estimate 1 + insertsize - span - k_mer per usable pair
// (pairends at 4m .. 4m+3 of `nodepool`, reads 2m and 2m+1 of `readpool`).
// Only contigs of the pool are touched; a pair naming a contig outside the
// pool, or none, is skipped. Returns the list passed in.
// Cost: one hash set of the pool, then constant work per pair: the pair's
// link is found by a scan of a short contig end or through an index of the
// links made so far at a busy one.
// Throws Error when `nodepool` is not four entries per read pair of
// `readpool` or `insertsize` is not a number.
std::vector<scontig*>& linkmatepair(std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                                    const ReadPool& readpool, const Value& insertsize);

// Turns every link's estimates into one distance, or drops the link: kept
// when it has at least `s_number` estimates and its upper median is above
// -insertstd; a median up to k_mer - 4 becomes the overlap found by the end
// test searched to that depth (or k_mer + 1 when none), one above that and
// up to k_mer (or 0) becomes k_mer + 1, a larger one stays. Both entries of a
// link end alike: the same estimates, the same search from either side.
// `insertsize` is not read. Returns the list passed in.
// Cost: linear in the estimates (a sort per link) plus one end test per
// short link.
std::vector<scontig*>& setinsertlink(std::vector<scontig*>& contigpool, const Value& insertsize,
                                     const Value& insertstd);

// The adjusted variant: a link whose entry holds at least `c_number`
// estimates gets median - adjust when that is above 0, and is dropped
// otherwise; an entry that is a single number (a support count) gives
// distance 1 when it reaches `c_number`; everything else is dropped.
// Returns the list passed in.
std::vector<scontig*>& setinsertlink_s(std::vector<scontig*>& contigpool, const Value& adjust);

}  // namespace lumoro
