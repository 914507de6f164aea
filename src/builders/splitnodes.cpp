/*
 * Splits every node into pieces and wraps each piece in a one-node contig of its own, without
 * links or chains, logging the split and contig phases.
 */
#include "builders/splitnodes.h"

#include "builders/buildersteps.h"

namespace lumoro {

std::vector<contig*> fpreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs) {
  phaseline("split node:");
  const std::vector<node*> pool = splitpool(nodepool, nodes);
  phaseline("initial contig:");
  std::vector<contig*> result;
  result.reserve(pool.size());
  for (node* piece : pool) result.push_back(contigs.make(piece));
  return result;
}

}  // namespace lumoro
