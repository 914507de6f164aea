/*
 * Builds initial contigs from the seed index alone. Every piece of a bucket holding two or more
 * pieces is a branch, which is taken and kept as a one-node contig. Each other free piece, in pool
 * order, starts a chain grown forward and then backward through nextpiece. nextpiece takes each
 * piece it returns, so a piece joins at most one chain.
 */
#include "builders/seedchains.h"

#include <memory>
#include <string>
#include <string_view>

#include "builders/buildersteps.h"
#include "builders/seedindex.h"
#include "records/seqtext.h"

namespace lumoro {

namespace {

struct chain {
  std::shared_ptr<nodelist_t> nodes;
  seqtext text;
};

// The next piece in one direction, turned when it was filed the other way,
// or nullptr when growth stops there.
node* nextpiece(const seedindex& x, const node* end, bool forward) {
  const seedindex::side s = x.neighbours(end, forward);
  if (s.b.size() != 1) return nullptr;  // none found, or a branch
  node* m = x.piece(s.b, 0);
  // A matching edge letter makes the k-mers overlap by k_mer - 1 letters. A taken piece ends
  // growth, which also keeps a chain from re-entering itself.
  if (m->sequence[s.at] != s.endletter || !m->fresh) return nullptr;
  m->fresh = 0;
  // Turning puts the piece in the chain's orientation, which the fixed letter positions read at
  // the append and prepend steps rely on.
  if (s.turned) m->sequence = m->getreverse();
  return m;
}

}  // namespace

std::vector<contig*> spreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs) {
  requirefree(nodepool, "seed-chain builder");
  seedindex x = buildseedindex(nodepool, nodes);

  std::vector<node*> bpool;
  for (const auto& [key, offset] : x.dg) {
    const seedindex::bucket b{offset, x.dga[static_cast<std::size_t>(offset)]};
    if (b.size() < 2) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      node* n = x.piece(b, j);
      n->fresh = 0;
      bpool.push_back(n);
    }
  }

  const std::size_t kmm = static_cast<std::size_t>(x.kmm);
  std::vector<chain> chains;
  for (node* start : x.pool) {
    if (!start->fresh) continue;
    start->fresh = 0;
    chain c{std::make_shared<nodelist_t>(), seqtext(start->sequence)};
    c.nodes->push_back(noderef(start));
    for (node* end = start; (end = nextpiece(x, end, true)) != nullptr;) {
      c.text += end->sequence[kmm];
      c.nodes->push_back(noderef(end));
    }
    for (node* end = start; (end = nextpiece(x, end, false)) != nullptr;) {
      c.text.prepend(std::string_view(end->sequence).substr(0, 1));
      c.nodes->push_front(noderef(end));
    }
    chains.push_back(std::move(c));
  }
  // Emptied before the contigs are made, since nothing below reads the index.
  x = seedindex{};

  std::vector<contig*> result;
  result.reserve(chains.size() + bpool.size());
  for (chain& c : chains) result.push_back(contigs.make(std::move(c.nodes), c.text.str()));
  for (node* n : bpool) result.push_back(contigs.make(n));
  return result;
}

}  // namespace lumoro
