/*
 * Runs the three neighbour-linked chain builders, which differ only in the chaining switches they
 * pass. Each checks that every node is free, then splits every node. An unsplit node becomes a
 * candidate, and every piece of a split node is taken. It logs both counts, then links and chains
 * the candidates through their reads.
 */
#include "builders/neighbourchains.h"

#include "builders/buildersteps.h"

namespace lumoro {

namespace {

std::vector<contig*> neighbourchains(const std::vector<node*>& nodepool, arena<node>& nodes,
                                     arena<contig>& contigs, const chainswitches& switches) {
  requirefree(nodepool, "neighbour-linked chain builder");
  std::vector<node*> apool;
  std::vector<node*> bpool;
  for (std::size_t i = 0; i < nodepool.size(); ++i) {
    std::vector<node*> pieces = splitat(nodepool[i], i, nodes);
    // A single piece is the node left unsplit, so it stays a free candidate.
    if (pieces.size() == 1) {
      apool.push_back(pieces.front());
      continue;
    }
    for (node* p : pieces) {
      // Marked taken, so the chaining never starts from or walks into a piece.
      p->fresh = 0;
      bpool.push_back(p);
    }
  }
  countline(apool.size(), bpool.size());
  linkreadneighbours(apool, bpool, switches);
  return chainreadneighbours(apool, bpool, contigs, switches);
}

}  // namespace

std::vector<contig*> npreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs) {
  return neighbourchains(nodepool, nodes, contigs, {});
}

std::vector<contig*> npreprocessingcontigtrans(const std::vector<node*>& nodepool, arena<node>& nodes,
                                               arena<contig>& contigs) {
  return neighbourchains(nodepool, nodes, contigs, {.forwardonly = true});
}

std::vector<contig*> preprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                         arena<contig>& contigs) {
  return neighbourchains(nodepool, nodes, contigs, {.liveneighbours = true});
}

}  // namespace lumoro
