#pragma once
// The neighbour-count builder: node graph in, initial contigs out. Pieces
// with two or more neighbours on one side are branches; the others are
// chained through their reads.
//
// After buildseedindex (seedindex.h), checkneighbours marks the branches;
// the pieces still free are the candidates of the read-linked chaining
// (readchaining.h), the branches its first one-node contigs. Between the two
// the builder writes "cl a <candidates> cl b <branches> cl  <sum>".
//
// Result, made in `contigs`: the chains, in the order they were started, then
// one contig per branch (in `pool` order), per candidate demoted at linking
// and per neighbour refused by a walk ("notideal= <n>" when n > 0).
//
// Contract: the nodes enter free (`fresh` 1) and every read slot holds a
// k-mer whose node is one of them; the list is not changed. Errors: those of
// buildseedindex and of the chaining, and a node that is not free.
#include <vector>

#include "builders/seedindex.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

std::vector<contig*> cpreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs);

// For each piece of the index's pool, in order: its successor side and then,
// unless it was marked there, its predecessor side. A side's neighbours are
// the pieces of one bucket (the one filed as the piece reads or, when that
// key is absent, the one filed turned) whose edge letter matches; a bucket
// of one piece is never counted. A piece with two or more neighbours on a
// side (itself included when it stands there) gets `fresh` false and is
// appended to `bpool`. Reads only sequences, so the order of marking does
// not change any count. Cost: at most four lookups and two bucket scans per
// piece.
void checkneighbours(const seedindex& index, std::vector<node*>& bpool);

}  // namespace lumoro
