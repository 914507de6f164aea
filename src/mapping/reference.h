#pragma once
// Mapping of a contig pool onto a reference sequence set: the two end k-mers
// of every contig are mapped onto the references, a contig lying inside one
// reference is marked not fresh and its span marked on that reference, and
// the progress log gets "mapped contig:" with the statistics of the contained
// contigs and a "coverage:" line. A report only: the pool list is neither
// replaced nor reordered.
//
// Only a run whose `reference` parameter holds a reference set reaches it,
// and no option or configuration key sets that parameter. Reference mapping
// is not built yet: until it is, every call throws Error saying so, before
// anything is printed or changed.
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// `refpool`: the reference contigs, one per record of the reference file.
void mapref(const std::vector<scontig*>& contigpool, const std::vector<contig*>& refpool);
void mapref(const std::vector<contig*>& contigpool, const std::vector<contig*>& refpool);

}  // namespace lumoro
