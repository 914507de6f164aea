/*
 * Copies per-node contiginfo from one node contig to another, either forward or mirrored, and can
 * also fold the second contig's sequence and weight into the first. It also computes a pool's mean
 * node coverage, rounded up. copyinfo checks every slot before writing, so both copy routes change
 * every node or none.
 */
#include "contigs/nodetransfer.h"

#include <cmath>
#include <string>
#include <variant>

#include "control/errors.h"
#include "records/numbers.h"

namespace lumoro {

namespace {

// Resolves a node slot to its contiginfo. Any alternative other than node or snode is a gap slot
// and throws.
contiginfo_t& infoof(noderef& r) {
  if (auto* n = std::get_if<node*>(&r)) return (*n)->contiginfo;
  if (auto* s = std::get_if<snode*>(&r)) return (*s)->contiginfo;
  throw Error("node information cannot be copied to or from a gap slot");
}

void copyinfo(contig* ca, contig* cb, bool direction) {
  nodelist_t& can = *ca->nodelist;
  nodelist_t& cbn = *cb->nodelist;
  const std::size_t nl = can.size();
  if (cbn.size() < nl) {
    throw Error("node information: the receiving contig has " + std::to_string(cbn.size()) +
                " nodes, fewer than " + std::to_string(nl));
  }
  // Every element checked before the first copy, so a failure changes nothing.
  for (std::size_t i = 0; i < nl; ++i) {
    infoof(can[i]);
    infoof(cbn[i]);
  }
  for (std::size_t i = 0; i < nl; ++i) {
    // With direction false, node i of cb takes the mirrored node of ca: for nl = 4, cb[0] gets
    // ca[3] and cb[3] gets ca[0].
    infoof(cbn[i]) = infoof(can[direction ? i : nl - 1 - i]);
  }
}

template <class C>
std::int64_t idealof(const std::vector<C*>& contigpool) {
  Value s(0);
  std::size_t l = 0;
  for (const C* c : contigpool) {
    s = addnumbers(s, c->sum);
    l += c->nodelist->size();
  }
  if (l == 0) throw Error("mean node coverage of a pool without node slots");
  // Rounds up, so a total sum of 10 over 4 node-list entries gives 3.
  return static_cast<std::int64_t>(std::ceil(s.asreal() / static_cast<double>(l)));
}

}  // namespace

contig* turnnodeinfo(contig* ca, contig* cb, bool direction) {
  copyinfo(ca, cb, direction);
  return ca;
}

contig* mergecontigp(contig* ca, contig* cb, bool direction) {
  copyinfo(ca, cb, direction);
  if (!direction) cb->sequence = cb->reverse.view();
  if (ca->weight.asreal() < cb->weight.asreal()) ca->sequence = cb->sequence.view();
  ca->weight = addnumbers(ca->weight, cb->weight);
  return ca;
}

std::int64_t idealconstrain(const std::vector<contig*>& contigpool) { return idealof(contigpool); }
std::int64_t idealconstrain(const std::vector<scontig*>& contigpool) { return idealof(contigpool); }

}  // namespace lumoro
