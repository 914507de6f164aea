#pragma once
// Fragment pseudo-pairs: a paired library cut down to its outermost k-mers,
// so that the mate-pair scaffolders can place each pair by two adjacent slots
// of one contig while the pair keeps the library's insert size.
#include <vector>

#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// [fragmentpool, fragmentread]. fragmentpool has four entries per pair in the
// library's pair order: 4p and 4p+3 are the library's own outer slots, 4p+1
// and 4p+2 the slots one step inwards (read 1's second k-mer, read 2's
// second-to-last), both shared with the contigs' node lists, or both
// nofragmentslot() when no step can be taken. fragmentread holds the first
// k_mer + 1 letters of read 1 and the last k_mer + 1 of read 2 (a shorter
// read whole).
struct fragmentset {
  nodepool_t fragmentpool;
  ReadPool fragmentread;
};

// The one shared slot of three absent values that stands in every unusable
// pair; nothing writes to it and no contig holds it.
nodeslot* nofragmentslot();

// One pass over the pairs of a library (nodepool: four slots per pair,
// readpool: two reads per pair, placed by ssetnodeinfo since the contigs last
// changed). The inner step from an anchor slot towards the read's other end
// stays on the anchor's contig while it can and otherwise enters a linked
// contig at the end that the links say; a target linked twice at the end
// the step leaves, a target not linked, or equal indexes at 0 give
// nofragmentslot() (never a wrap to the contig's last slot). Reads k_mer
// once; changes nothing it is given. Pool membership is one hash set built
// per call; link tests scan the anchor's and the target's short link lists.
// Throws Error when nodepool is not four slots per pair of readpool or an
// index lies outside its contig's node list.
fragmentset getfragment(const contigpool_t& contigpool, const nodepool_t& nodepool,
                        const ReadPool& readpool);

}  // namespace lumoro
