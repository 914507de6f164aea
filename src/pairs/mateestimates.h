#pragma once
// Helpers shared by the mate-pair link builders (matelinks.cpp and the slim
// greedy pass): the pool's link reset and the recording of one gap estimate
// on both entries of a link. Not part of the public interface.
#include <cstdint>
#include <vector>

#include "control/value.h"
#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro::detail {

// Throws Error (naming `step` and the sizes) unless `nodepool` holds four
// records for each read pair of `readpool`.
void checkpairshape(const nodepool_t& nodepool, const ReadPool& readpool, const char* step);

// Every contig fresh, with six new empty link lists (the distance lists as
// empty list values).
void resetlinks(std::vector<scontig*>& contigpool);

// Appends `estimate` to the link (c1's next side when c1next, else its pre
// side) <-> (c3's next or pre side) with `flag`, creating both entries, each
// with its own one-element list, when the link is new.
void addestimate(scontig* c1, bool c1next, scontig* c3, bool c3next, bool flag, const Value& estimate);

// insertsize + offset in the kind of insertsize (integer or real).
Value estimatevalue(const Value& insertsize, std::int64_t offset);

}  // namespace lumoro::detail
