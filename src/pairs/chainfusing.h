#pragma once
// Chain fusing: every chain of contigs that an older linker joined end to
// end, one link per end (singlelink.h), becomes one contig.
//
// For each contig of the list still fresh when reached, in list order (the
// root): its end side grows, then its start side. A side grows only when its
// distance is neither 1 (an end held back, such as one joined in the contig
// graph) nor `maxlength` (a free end). Each join absorbs the single
// neighbour of the growing end through the contig's own extension
// (extendnext / extendpre), which takes over the neighbour's far-side links;
// a distance d above k_mer first puts the link's d - k_mer gap letters and as
// many gap slots at the growing end, read from the side the walk comes from
// (the root's own gap letters at the first join, then the absorbed contig's
// far-side letters, reverse-complemented when it came in reversed), and the
// join then takes place at distance k_mer. The walk goes on from each
// absorbed contig's far end (its end side when it came in as stored, its
// start side when reversed) and stops at a far end of distance `maxlength`,
// or where the extension declines (it then points the far neighbours' back
// links at the root).
//
// What a walk never does:
// - absorb a contig that is not fresh (absorbed earlier, returned earlier
//   by this call, or not fresh on entry) or that is not in `contigpool` (a
//   contig a linker set aside): the walk ends there, the neighbour's back
//   link is pointed at the root, and the neighbour's letters and record stay
//   as they are;
// - put gap letters or slots in front of a join that will not happen: they
//   go in only when the extension is going to absorb, so a declined link
//   (and the closing link of a circular chain, which leads back to the root)
//   leaves the root's letters and node list as they were.
// A circular chain thus fuses into one contig whose end and start link to
// itself; its closing link keeps its distance and gap letters on the root's
// start side.
//
// The result is a new list: the roots, in list order, each with fresh false
// and weight = sum / (letters + 1 - k_mer) as a real. A root's distance at a
// side whose first join filled a gap becomes k_mer; its other distances and
// its gap letters are left as they were. Absorbed contigs end not fresh and
// are left out. The input list itself is not changed; its records are.
//
// Preconditions (Error naming the contig otherwise, raised when reached):
// every contig a walk reaches carries whole-number distances at both ends;
// a side whose distance exceeds k_mer carries a text of exactly
// distance - k_mer gap letters; every root holds at least one k-mer.
//
// Cost: linear in the letters and node-list entries added along each chain
// plus one hash lookup per join (pool membership, built once per call).
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Over contigs of node records: gap slots are new empty nodes.
std::vector<contig*> fusecontig(const std::vector<contig*>& contigpool, std::int64_t maxlength);
// Over slot contigs: gap slots are new node slots [0, none, none].
std::vector<scontig*> sfusecontig(const std::vector<scontig*>& contigpool, std::int64_t maxlength);

}  // namespace lumoro
