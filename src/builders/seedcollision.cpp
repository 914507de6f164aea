/*
 * Builds initial contigs from nodes that each carry one k-mer. Each node first gets its consensus,
 * then its seed is looked up in a hash map; a node that collides with an earlier one is a branch,
 * and so is the earlier node. The branches go to bpool, and the remaining nodes are linked and
 * chained through their reads.
 */
#include "builders/seedcollision.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "builders/buildersteps.h"
#include "builders/readchaining.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"

namespace lumoro {

namespace {

// A node of the p_mer 0 path carries one k-mer and no consensus yet.
void giveconsensus(std::vector<node*>& nodepool, arena<node>& nodes) {
  // A node whose sequence is already filled is left as it is; only nodes with an empty sequence
  // are handled.
  for (std::size_t i = 0; i < nodepool.size(); ++i) {
    node* n = nodepool[i];
    if (!n->sequence.empty()) continue;
    if (n->kmerlist->size() > 1)
      throw Error("seed-collision builder: node " + std::to_string(i) + " of the node list has " +
                  std::to_string(n->kmerlist->size()) + " k-mers and no consensus; it must be split first");
    // This is reached only when the node holds at most one k-mer.
    splitat(n, i, nodes);
  }
}

}  // namespace

std::vector<contig*> tpreprocessingcontig(std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs) {
  requirefree(nodepool, "seed-collision builder");
  giveconsensus(nodepool, nodes);
  phaseline("initial contig:");
  // With kmm = k_mer - 1, the slice from 1 to kmm drops the first and last letters: for k_mer 5,
  // "ACGTA" gives "CGT".
  const std::int64_t kmm = params().k_mer - 1;
  std::unordered_map<std::string_view, node*> dg;
  std::vector<node*> bpool;
  // The fresh flag makes a recorded node enter bpool only at its first collision, so later
  // collisions with it add only the new node.
  auto branch = [&](node* recorded, node* n) {
    if (recorded->fresh) {
      recorded->fresh = 0;
      bpool.push_back(recorded);
    }
    n->fresh = 0;
    bpool.push_back(n);
  };
  for (node* n : nodepool) {
    // The views point into recorded nodes' sequences, which nothing changes
    // while the map lives.
    const std::string_view seed = pyslice(n->sequence, 1, kmm);
    if (auto it = dg.find(seed); it != dg.end()) {
      branch(it->second, n);
      continue;
    }
    const std::string reverse = n->getreverse();
    // The reverse complement is computed only when the forward seed missed, so each node pays for
    // at most one of them.
    if (auto it = dg.find(pyslice(reverse, 1, kmm)); it != dg.end()) {
      branch(it->second, n);
      continue;
    }
    // Only a node that matched nothing records its seed, and an existing key is never replaced.
    dg.emplace(seed, n);
  }
  // The map is emptied before linking, so no view outlives the span in which the recorded
  // sequences stay unchanged.
  dg.clear();
  linkreadneighbours(nodepool, bpool);
  countline(nodepool.size(), bpool.size());
  return chainreadneighbours(nodepool, bpool, contigs);
}

}  // namespace lumoro
