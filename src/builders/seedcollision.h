#pragma once
// The seed-collision builder of the k-mer object pipeline's p_mer 0 path:
// node graph in, initial contigs out, no node split.
//
// A node whose seed (its k-mer without the first and last letter), or the
// seed of its reverse complement, was already recorded for an earlier node
// is a branch, and so is that earlier node; only forward seeds of nodes that
// matched nothing are recorded. Branches get `fresh` 0 and become contigs of
// one node (each recorded node right before the first node that collided
// with it); the other nodes are linked and chained through their reads
// (readchaining.h), working on the caller's own list.
//
// A node that comes without its consensus (empty `sequence`, as the p_mer 0
// path makes them: one node per k-mer) first gets it from splitnode, which
// for a node of one k-mer gives that k-mer in the node's orientation, its
// weight, and points the k-mer back at the node. So every contig has its
// k_mer letters and every read neighbour is known; the caller need not do
// this itself.
//
// Writes "initial contig: <time>", then, after linking, "cl a <left in the
// list> cl b <one-node contigs so far> cl  <sum>", and "notideal= <n>" when
// a walk refused n > 0 neighbours. Result, made in `contigs`: the chains in
// the order of their start nodes, then one contig per branch, per node
// demoted at linking (last first) and per refused neighbour.
//
// Effects: `nodepool` is shortened in place to the nodes that were neither
// branches nor demoted at linking, in their order; every node ends with
// `fresh` 0 or 2 and lies in exactly one contig.
// Errors: a node that is not free (`fresh` 1) or holds no k-mer; a node
// without consensus that holds more than one k-mer (it would have to be
// split, which this builder never does); those of the chaining.
// Cost: one hash lookup per node (two, with one reverse complement, when the
// first misses), then the chaining.
#include <vector>

#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

std::vector<contig*> tpreprocessingcontig(std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs);

}  // namespace lumoro
