#pragma once
// Where every node lies. The read-to-node list holds the very slot records
// that the contigs' node lists hold, so recording a slot's owner and position
// here is seen at once by every read that names the slot. Steps that go from
// a read to a contig record the positions of the current pool right before
// they need them: joins, merges and repeat copies move slots between contigs
// and shift positions, and only this call brings the slots up to date.
//
// It sits with the records so that every step that reads placements (the
// cleaners, the read-bridge and mate-pair linkers, the pipelines) reaches it
// from below. getreverse (the reverse complement through `rdna`) comes with
// this header for the steps that work with node positions.
#include <vector>

#include "records/contig.h"
#include "records/reverse.h"
#include "records/scontig.h"

namespace lumoro {

// For every contig of the pool in order and every position j of its node
// list, the slot there records that contig and j (elements 1 and 2); the last
// write wins for a slot that stands twice. Slots outside every node list of
// the pool keep what they had. Gap slots are placed like every other slot.
// Returns the list passed in. One pass over the slots; allocates nothing.
std::vector<scontig*>& ssetnodeinfo(std::vector<scontig*>& contigpool);
const std::vector<scontig*>& ssetnodeinfo(const std::vector<scontig*>& contigpool);

// The same for node contigs: every node (or snode) gets a new place
// (contig, j) in its contiginfo. A read-bridge gap slot in such a list can
// name no node contig; it only gets its position j. Returns the list passed
// in. One pass over the node lists.
std::vector<contig*>& setnodeinfo(std::vector<contig*>& contigpool);
const std::vector<contig*>& setnodeinfo(const std::vector<contig*>& contigpool);

// Either of the two above by the kind of the pool, for the steps written
// once over both kinds (contigkinds.h). Returns the list passed in.
inline const std::vector<scontig*>& placepool(const std::vector<scontig*>& contigpool) {
  return ssetnodeinfo(contigpool);
}
inline const std::vector<contig*>& placepool(const std::vector<contig*>& contigpool) {
  return setnodeinfo(contigpool);
}

}  // namespace lumoro
