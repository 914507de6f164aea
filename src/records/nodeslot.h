#pragma once
// The node record of the default pipeline: [weight, contig, index]. One slot
// is shared by pointer between the node pool, the read-to-node list, the node
// list of the contig that holds it and any slice of those lists, so a change
// made through one holder is seen by all of them. Slots live in an arena
// owned by the run (or, for gap slots, by the contig whose extension made
// them) and are never freed during a run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/bilist.h"

namespace lumoro {

struct scontig;

struct nodeslot {
  // Element 0: coverage weight from the companion library's weights file;
  // 0 for a gap slot.
  std::int64_t weight = 0;
  // Element 1: the scontig whose node list holds the slot; none (nullptr)
  // until node positions are recorded, and always none for a gap slot.
  scontig* contig = nullptr;
  // Element 2: the slot's position in that contig's node list; none until
  // node positions are recorded.
  std::optional<std::int64_t> index;
  // Element 1 when getnode() has written a k-mer text there (contig is then
  // none). Absent in every slot of a normal run.
  std::unique_ptr<std::string> text;
};

// A node list of slots; see bilist.h for why it grows cheaply at the front.
using slotlist = bilist<nodeslot*>;
using nodepool_t = std::vector<nodeslot*>;

}  // namespace lumoro
