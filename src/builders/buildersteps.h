#pragma once
// The progress-log lines that the contig builders share, and the splitting
// step most of them start with.
#include <cstddef>
#include <vector>

#include "records/arena.h"
#include "records/node.h"

namespace lumoro {

// "<label> <seconds since the epoch>", the time with 12 significant digits.
void phaseline(const char* label);

// "cl a <a> cl b <b> cl  <a + b>": the candidates and the one-node contigs
// a builder hands to the read-linked chaining.
void countline(std::size_t a, std::size_t b);

// The pieces of node `position` of the node list, the node itself first, new
// pieces made in `nodes`. A node that holds no k-mer has nothing to split and
// no consensus to give: Error naming its position.
std::vector<node*> splitat(node* n, std::size_t position, arena<node>& nodes);

// Every node of `nodepool` split, its pieces in list order, each node's own
// pieces in the order splitnode returns them.
std::vector<node*> splitpool(const std::vector<node*>& nodepool, arena<node>& nodes);

// Error naming the builder and the position of the first node whose `fresh`
// is not 1: the builders take only free nodes, and a node that enters taken
// or demoted would be left out of every contig.
void requirefree(const std::vector<node*>& nodepool, const char* builder);

}  // namespace lumoro
