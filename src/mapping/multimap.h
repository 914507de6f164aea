#pragma once
// Mapping of a query list in logged passes. The pass count is fixed at one,
// so every call makes exactly one mapping exchange (mappingexchange.h) with
// p_mer as it stands on entry.
//
// Progress lines: "total nodepool, nodepool <queries> <queries>",
// "k, p, i mer = <k_mer> <p_mer> <i_mer>" (an unset i_mer prints None),
// the exchange's two lines, then "total nodepool, nodepool <queries>
// <queries left without a hit>". Only an empty hit tuple counts as no hit.
//
// p_mer is raised by one after the pass and set back before the last line;
// it is also set back when the exchange fails. Errors: those of the
// exchange. Cost: that of the exchange, plus one pass over the queries.
#include <vector>

#include "mapping/mappingexchange.h"

namespace lumoro {

// Returns a new list of the same query records, in input order, each with
// its hit tuple in `contiginfo`. The caller's list is not changed.
std::vector<snode*> multimap(const std::vector<contig*>& contigpool,
                             const std::vector<snode*>& nodepool,
                             const mapoperation& operation = &dozerur::mapdozerurc);

}  // namespace lumoro
