#pragma once
// Selection of at most one mate-pair link per contig end.
//
// Both steps take a pool as linkmatepair leaves it (every distance entry a
// list of gap estimates, every link held by both its contigs) and leave every
// contig end with at most one link, held reciprocally.
#include <vector>

#include "control/value.h"
#include "records/scontig.h"

namespace lumoro {

// Progressive selection: drops links with fewer than `s_number` estimates or
// an upper median at or below -insertstd, turns the others into distances as
// setinsertlink does, ranks the links (more support first, then the larger
// distance, then the contigs' creation order, a true flag before a false
// one between the same two contigs), empties every link list and adds the
// links back best first wherever both their ends are still free. Every
// contig's `id` becomes its 0-based pool position. Prints "trace:" with the
// pool statistics three times, "total link:", "half link:" and
// "use <n> links". `insertsize` is not read. Returns the list passed in.
// Cost: linear in the estimates plus a sort of the links.
std::vector<scontig*>& prograsivelink(std::vector<scontig*>& contigpool, const Value& insertsize,
                                      const Value& insertstd);

// Support-ranked setting: drops links with fewer than `s_number` estimates,
// sorts the pool (stably) by descending total kept support, prints "trace:",
// the pool statistics and the structure listing (which renumbers `id` 1..n),
// then, contig by contig, keeps at each end only its best-supported link
// (the lowest index among equals) and removes the others from both their
// contigs. Distance entries stay estimate lists. Returns the list passed in.
std::vector<scontig*>& setprograsivelink(std::vector<scontig*>& contigpool);

}  // namespace lumoro
