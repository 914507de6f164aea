#pragma once
// Read-linked chaining: the second half of the builders that chain nodes
// through the reads holding their k-mers (seed-collision, neighbour-count and
// the neighbour-linked chain builders).
//
// The calling builder sorts its nodes into two lists: `apool`, the
// candidates that may start or join a chain (`fresh` 1), and `bpool`, the
// nodes that become contigs of one node (`fresh` 0, or 2 for demoted). A
// builder may leave nodes of `bpool` in `apool` as well, marked `fresh` 0;
// linking drops them from `apool`. Then, in this order, with nothing in
// between that touches `fresh`, `parked` or the two lists:
//
//   linkreadneighbours(apool, bpool, switches);
//   auto contigs = chainreadneighbours(apool, bpool, owner, switches);
//
// `fresh` of a node here: 1 free candidate, 0 taken (in bpool already, or
// joined into a chain), 2 demoted (no usable read neighbours, or refused by a
// walk; appended to bpool).
//
// Linking gives every candidate the two nodes that its read visits just
// before and just after one interior k-mer of it (a k-mer with a k-mer
// position on each side in the read in which it was first seen), kept in the
// node's `parked` as [read-previous, read-next]. Chaining grows, from every
// free candidate in `apool` order, one chain forward through the read-next
// links and one backward through the read-previous links, taking a free
// neighbour only while it points back at the chain's end and its k-mer
// overlaps the chain by k_mer - 1 letters; a neighbour that fails either test
// is demoted and ends that walk. The result is one contig per chain (chain
// form, in the order the chains were started), then one contig per node of
// `bpool` (one-node form, in `bpool` order). Every node of either list ends
// in exactly one contig, with `fresh` 0 or 2 and `parked` empty.
//
// The chain's text keeps its start node's orientation, while the walks
// follow the reads: a start whose `sequence` reads against the read of its
// interior k-mer (turned by the seed index, or a k-mer first met on the other
// strand) finds its read-next neighbour at its own start, and the forward
// overlap test refuses it. At k_mer 1 the overlap is empty and always holds.
//
// Cost: linear in the nodes plus the k-mers scanned for an interior one, and
// k_mer letters compared per node tried; no side tables.
#include <vector>

#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

struct chainswitches {
  // Strand-specific reads (every node's k-mers come from the reads' forward
  // strands): a walk takes a neighbour only when it points back in the walk's
  // own orientation and overlaps on its own strand; no reverse complement is
  // ever formed. Read by chainreadneighbours.
  bool forwardonly = false;
  // A candidate is linked only when both of its read neighbours are live
  // (`fresh` above 0); otherwise it is demoted like a node without an
  // interior k-mer. Keeps the nodes that border a split node out of the
  // chains. Read by linkreadneighbours.
  bool liveneighbours = false;
};

// Visits `apool` from its last node to its first: a node with `fresh` 0 is
// dropped from `apool` (it is in `bpool`); a node with an interior k-mer is
// linked (its `parked` becomes [previous, next]); any other node gets `fresh`
// 2, leaves `apool` and is appended to `bpool` (so such nodes enter `bpool`
// in the reverse of their `apool` order). The interior k-mer is the first of
// the node's `kmerlist` that is interior. `apool` keeps the order of the
// nodes it keeps.
//
// Errors (the caller's guarantees, checked where they are read): a k-mer
// without its read, a position outside its read, a read slot next to the
// chosen k-mer that holds no k-mer or whose k-mer knows no node (its node was
// never given its consensus), a node linked twice.
void linkreadneighbours(std::vector<node*>& apool, std::vector<node*>& bpool,
                        const chainswitches& switches = {});

// Grows the chains (see above) and returns the contigs, made in `owner`.
// Reads k_mer once at its start. Appends refused neighbours to `bpool`;
// `apool` is not changed. Writes "notideal= <n>" to the current output when
// n > 0 neighbours were refused.
//
// Errors: k_mer below 1; a node that starts or joins a chain whose
// `sequence` does not hold k_mer letters; a free neighbour that carries no
// read neighbours (it was in neither list when linking ran).
std::vector<contig*> chainreadneighbours(const std::vector<node*>& apool, std::vector<node*>& bpool,
                                         arena<contig>& owner, const chainswitches& switches = {});

}  // namespace lumoro
