#pragma once
// Links between contig ends that overlap by kmd = k_mer - distance letters,
// on either strand. Each contig appends only to its own link lists; the
// matching half of every link is found when the pass reaches the neighbour,
// so the links come out reciprocal. Existing links are kept and new ones
// appended after them (a link found again is added again).
//
// Order on each side: the links the contig had, then the neighbours found as
// stored, then those found reverse-complemented, each group in pool order.
//
// Cost: one pass builds a hash index of every contig's two prefixes (key
// letters are views into the contigs, never copied) laid out as one flat
// list; each contig then makes four lookups and appends whole buckets. The
// work is the number of contigs times kmd plus the number of links made,
// which is quadratic only where that many links exist (many contigs sharing
// one end string).
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// All four kinds of link; a contig never gains itself with the flag false.
// Returns the list passed in.
std::vector<scontig*>& linkcontig(std::vector<scontig*>& contigpool, std::int64_t distance);
std::vector<contig*>& linkcontig(std::vector<contig*>& contigpool, std::int64_t distance);

// Same-strand links only (end to start).
std::vector<scontig*>& linkcontigtrans(std::vector<scontig*>& contigpool, std::int64_t distance);
std::vector<contig*>& linkcontigtrans(std::vector<contig*>& contigpool, std::int64_t distance);

// linkcontig at distance 1 that also appends a distance entry 0 for every
// link it adds. Throws Error naming the contig when it has no distance list.
std::vector<scontig*>& linkscaffold(std::vector<scontig*>& contigpool);
std::vector<contig*>& linkscaffold(std::vector<contig*>& contigpool);

// linkcontig keeping a contig's matches with itself on the opposite strand.
std::vector<scontig*>& linkcycliccontig(std::vector<scontig*>& contigpool, std::int64_t distance);
std::vector<contig*>& linkcycliccontig(std::vector<contig*>& contigpool, std::int64_t distance);

// The same links as linkcontigtrans.
std::vector<scontig*>& linkcycliccontigtrans(std::vector<scontig*>& contigpool, std::int64_t distance);
std::vector<contig*>& linkcycliccontigtrans(std::vector<contig*>& contigpool, std::int64_t distance);

}  // namespace lumoro
