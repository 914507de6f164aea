#pragma once
// The split-node builder: every node split, each piece a contig of its own.
#include <vector>

#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

// Writes "split node: <time>", splits every node of `nodepool` (new pieces
// made in `nodes`), writes "initial contig: <time>" and returns one
// one-node contig per piece, made in `contigs`: nodes in list order, each
// node's pieces in splitnode's order (the node itself first). No links, no
// chains. The list is not changed; its nodes get their consensus and weight.
// Errors: a node that holds no k-mer. Cost: the splitting.
std::vector<contig*> fpreprocessingcontig(const std::vector<node*>& nodepool, arena<node>& nodes,
                                          arena<contig>& contigs);

}  // namespace lumoro
