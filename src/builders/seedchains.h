#pragma once
// The seed-chain builder: node graph in, initial contigs out, grown through
// the seed index alone (no reads).
//
// After buildseedindex (seedindex.h), every piece of every bucket of two or
// more pieces is a branch: `fresh` false, a contig of its own. From every
// other free piece, in `pool` order, a chain grows forward and then backward:
// at each end it looks up the seed that the next piece must have, first as
// the end reads (same orientation) and, only when that key is absent, as its
// reverse complement reads (opposite orientation). It takes the bucket's
// piece when the bucket holds exactly one, that piece is free and its edge
// letter matches the end's, so that their k-mers overlap by k_mer - 1
// letters; a piece met in the opposite orientation is turned first. Growth
// in a direction stops at the first failed test.
//
// Result, made in `contigs`: one chain-form contig per chain, in the order
// the chains were started, then one one-node contig per branch, buckets in
// the order their seeds were first met and pieces in `pool` order within a
// bucket. Every piece ends in exactly one contig with `fresh` false, in the
// orientation its contig reads it.
//
// Contract and errors: as buildseedindex; the nodes enter free (`fresh` 1),
// else Error naming the first that does not. The list is not changed.
// Cost: the index, then one or two hash lookups per growth step.
#include <vector>

#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

std::vector<contig*> spreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs);

}  // namespace lumoro
