#include "builders/neighbourcount.h"

#include "builders/buildersteps.h"
#include "builders/readchaining.h"

namespace lumoro {

namespace {

// Whether the bucket holds two or more pieces of which at least two carry
// `check` at `at`.
bool twoneighbours(const seedindex& x, const seedindex::bucket& b, std::size_t at, char check) {
  if (!b.found() || b.size() < 2) return false;
  std::size_t brench = 0;
  for (std::size_t j = 0; j < b.size(); ++j)
    if (x.piece(b, j)->sequence[at] == check && ++brench > 1) return true;
  return false;
}

// One side of a piece: the key for neighbours filed as the piece reads and,
// only when it is absent, the key for turned ones.
bool branchside(const seedindex& x, const node* n, bool successor) {
  const seedindex::side s = x.neighbours(n, successor);
  return twoneighbours(x, s.b, s.at, s.endletter);
}

}  // namespace

void checkneighbours(const seedindex& index, std::vector<node*>& bpool) {
  for (node* n : index.pool) {
    if (branchside(index, n, true) || branchside(index, n, false)) {
      n->fresh = 0;
      bpool.push_back(n);
    }
  }
}

std::vector<contig*> cpreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs) {
  requirefree(nodepool, "neighbour-count builder");
  const seedindex x = buildseedindex(nodepool, nodes);
  std::vector<node*> bpool;
  checkneighbours(x, bpool);
  std::vector<node*> apool;
  for (node* n : x.pool)
    if (n->fresh == 1) apool.push_back(n);
  countline(apool.size(), bpool.size());
  linkreadneighbours(apool, bpool);
  return chainreadneighbours(apool, bpool, contigs);
}

}  // namespace lumoro
