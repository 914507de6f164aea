#pragma once
// The result of the cleaners that hand the read-to-node list on: the new
// contig pool and the very node list object that was passed in. One form per
// contig kind (contigkinds.h): slots for the default pipeline, nodes for the
// node contigs.
#include <vector>

#include "records/contigkinds.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

template <class C>
struct basicpoolpair {
  std::vector<C*> contigpool;
  readendlist<C>* nodepool = nullptr;  // the caller's list, never a copy
};

using poolpair = basicpoolpair<scontig>;
using nodepoolpair = basicpoolpair<contig>;

}  // namespace lumoro
