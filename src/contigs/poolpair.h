#pragma once
// The result of the cleaners that hand the read-to-node list on: the new
// contig pool and the very node list object that was passed in.
#include <vector>

#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

struct poolpair {
  std::vector<scontig*> contigpool;
  nodepool_t* nodepool = nullptr;  // the caller's list, never a copy
};

}  // namespace lumoro
