#pragma once
// The neighbour-linked chain builders of the k-mer object pipelines: node
// graph in, initial contigs out.
//
// Each builder splits every node (splitnode); the pieces of a node that
// splits get `fresh` 0 and become contigs of one node, a node that does not
// split is a candidate. It writes "cl a <candidates> cl b <pieces> cl  <sum>"
// to the current output, then links and chains the candidates through their
// reads (readchaining.h) and returns one contig per chain, in the order the
// chains were started, then one contig per piece of a split node (in split
// order), per candidate demoted at linking (last candidate first) and per
// neighbour refused by a walk; "notideal= <n>" follows the count line when
// a walk refused n > 0 neighbours. The three builders differ only in the
// switches they give the chaining.
//
// Contract: every node of `nodepool` holds at least one k-mer and `fresh` 1,
// and every read slot holds a k-mer that belongs to a node of `nodepool`.
// The list is not changed; its nodes are (splitting moves k-mers into new
// nodes made in `nodes`; every node and piece ends with `fresh` 0 or 2 and
// lies in exactly one returned contig). Contigs are made in `contigs`.
// Reads k_mer, and idealnumber through splitnode. A node without k-mers or
// not free: Error naming its position; for the other checks see
// readchaining.h.
//
// Cost: the splitting, then linear in the nodes plus the k-mers scanned at
// linking; k_mer letters compared per node a walk tries.
#include <vector>

#include "builders/readchaining.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

// Reads of either strand: a walk takes a neighbour that points back in
// either orientation and overlaps on its own strand or, failing that,
// through its reverse complement.
std::vector<contig*> npreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs);

// Strand-specific reads (k-mers of the reads' forward strands only): a walk
// takes a neighbour only in its own orientation and on its own strand.
std::vector<contig*> npreprocessingcontigtrans(const std::vector<node*>& nodepool, arena<node>& nodes,
                                               arena<contig>& contigs);

// As npreprocessingcontig, but a candidate is linked only when both of its
// read neighbours are live (`fresh` above 0: not a piece of a split node);
// otherwise it becomes a contig of one node. Agrees with
// npreprocessingcontig wherever no node splits.
std::vector<contig*> preprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                         arena<contig>& contigs);

}  // namespace lumoro
