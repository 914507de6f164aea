#pragma once
// Reading the hits that the mapping exchanges leave on their queries.
//
// A query's `contiginfo` (records/node.h) holds, after a mapping exchange,
// the tuple of its hits (std::vector<maphit>, possibly empty); after the
// hit-pair reduction, an entry of a hit pair holds one hit (maphit). Until a
// query is mapped it holds the place (none, none) of its construction.
//
// `maphit`: (target, offset, orientation). target is the target record
// itself (the `contig*` of the target list); offset is the 0-based start of
// the matched stretch in the target's forward sequence, for hits of either
// orientation; orientation is true when the query itself matches the
// forward sequence and false when its reverse complement does.
//
// `transhit`: a hit of the strand-specific exchange, (target, value). It is
// kept in a maphit, so that both kinds share `contiginfo`: the value in
// `offset`, `orientation` always false. Nothing reads the value.
//
// Every function here is O(1) and changes nothing.
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

using transhit = maphit;

// The hit tuple of a mapped query. Throws Error naming the query as
// "<kind> <index>" (such as "end query 4") when `contiginfo` holds no tuple:
// the query was never mapped, or its hits were already reduced.
const std::vector<maphit>& hittuple(const contiginfo_t& info, std::string_view kind,
                                    std::size_t index);

// The single hit of an entry of a hit-pair list. Throws Error naming the
// entry as "<kind> <index>" when `contiginfo` holds anything else (a tuple,
// or a place).
const maphit& singlehit(const contiginfo_t& info, std::string_view kind, std::size_t index);

// The target of a hit as a node contig; nullptr when the hit names a record
// of another kind (or none).
inline contig* hitcontig(const maphit& h) {
  auto* const* c = std::get_if<contig*>(&h.target);
  return c ? *c : nullptr;
}

// The orientation as the number the exchange files carry: 1 or 0.
inline std::int64_t hitorientation(const maphit& h) { return h.orientation ? 1 : 0; }

}  // namespace lumoro
