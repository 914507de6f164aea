#pragma once
// The link filters of greedy scaffolding, one contig at a time. Each walks
// the side frame of linksides.h (end side, then start side; a side of two or
// more links is sorted by distance and judged from its farthest link in) and
// removes a link together with its reciprocal entry on the neighbour, so the
// links stay reciprocal. The pass calls the filter on every contig in pool
// order; a removal edits the neighbour at once, so later calls see it.
//
// Every link must carry one number as its distance (the scaffolding pass's
// link selection leaves them so); Error names the contig otherwise.
//
// Cost per contig: a sort per side and at most n (n - 1) / 2 tests for a
// side of n links, each test a scan of one of the neighbour's sides.
#include <string>

#include "records/scontig.h"

namespace lumoro {

// Removes link i when the neighbour of a nearer link j continues to
// neighbour i in the orientation link i gives it.
scontig* removetransitive(scontig* contigtemp);

// Removes link i when a nearer link j goes to the same contig, or when
// dist[j] + nodes(neighbour j) <= dist[i].
scontig* removetransitiveconflict(scontig* contigtemp);

// As removetransitiveconflict, but the distance term also needs
// nodes(neighbour i) + dist[i] - dist[j] <= insertsize; with one insert size
// per library (a list) that term always holds. Throws Error when insertsize
// is not set.
scontig* removetransitiveconflictcond(scontig* contigtemp);

// The default filter: link i goes when a nearer link j's neighbour continues
// to neighbour i (as removetransitive), or when neighbour j is neighbour i.
scontig* removetransitiveandconflict(scontig* contigtemp);

// The filter named by `removetransitivemethod`. Throws Error for a name that
// names none.
using linkfilter = scontig* (*)(scontig*);
linkfilter linkfilternamed(const std::string& name);

}  // namespace lumoro
