#pragma once
// Repeat resolution: a contig that the paths of its component pass through
// more than once (a hairpin, a loop through a neighbour, a self-loop, or a
// split into several neighbours) is copied into the neighbours that the
// paths continue into, dropped, and its component relinked by overlaps.
//
// Every step works on one connected component at a time: a resolved repeat
// relinks only its own component, never the rest of the pool. Membership
// tests compare contigs by identity through hash sets.
//
// Parameters read at each use: `repeatparameter` (the coverage bound factor),
// `repeattype`, `repeatsort`, `repeatorder` and `k_mer`.
//
// Cost: splitting and joining are linear in contigs plus links. A component
// of n contigs sees at most n passes, each one sort of the component and at
// most one repeat test per contig, and after a resolution one overlap
// relinking of the component only.
#include <vector>

#include "records/scontig.h"

namespace lumoro {

// The components of the pool, in the pool order of their first contigs;
// each is its first contig followed by the others breadth-first (each
// member's `pre` entries, then its `next` entries). The walk follows only
// links to pool members not yet placed in a component, so every contig of
// the pool lands in exactly one component even when a link names a contig
// outside the pool. Leaves every contig of the pool not fresh.
std::vector<std::vector<scontig*>> splitcontig(const std::vector<scontig*>& contigpool);

// The components' contigs one after the other, in order.
std::vector<scontig*> joincontig(const std::vector<std::vector<scontig*>>& lpool);

// Resolves the repeats of one component, ordered by `repeatsort` ("w":
// weight, "l": number of link entries) ascending ("i") or descending ("d")
// with equal keys in the reverse of their previous order, or left unsorted
// for any other `repeatorder`. The list is tested from its last contig; the
// first resolved contig is removed and the rest unlinked, relinked and merged
// (extendcontig), and the component is ordered and tested again, until a
// pass resolves nothing. Returns the component in hand at the end (never
// empty for a non-empty input). A component of one contig comes back as it
// is, untested. Throws Error naming the value when a sort is due and
// `repeatsort` is neither "w" nor "l".
std::vector<scontig*> arrangerepeat(const std::vector<scontig*>& contigpool);

// Whether `contigtemp` is a resolvable repeat; when it is, its sequence has
// been copied into the neighbours that receive it (their sequence, reverse,
// node list, sum and weight), and no link list has been touched. A false
// answer changes nothing. Constant work apart from the copied letters and
// the links of the contig.
bool checkrepeat(scontig* contigtemp);

// Splits the pool into components, resolves each, and joins them back.
// Contigs removed as repeats or merged by a relinking are left out.
std::vector<scontig*> removerepeat(const std::vector<scontig*>& contigpool);

}  // namespace lumoro
