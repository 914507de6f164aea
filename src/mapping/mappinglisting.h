#pragma once
// A listing of mapped contigs: contigs whose nodes are mapping queries, each
// node's `contiginfo` holding its hit tuple (mappingexchange.h).
//
// First every contig of the pool gets its 0-based position as `id`. Then,
// for each contig with at least one hit on its nodes, in pool order, a block:
//   ">id <id> length <letters> weight <weight> pre[ <id>,<flag>]... next[ <id>,<flag>]..."
//   one line of "<node position>,<node weight>,<target id>,<offset>,<weight of
//     the target's node at the offset> " entries, one per hit, node by node
//     and hit by hit, the line ending in a blank;
//   the sequence in lines of 2000 letters.
// An empty pool gives ">" and a line feed; a pool without hits an empty file.
// Weights print by the number-to-text rules (an integer as such, a real as
// %.12g with ".0" when it shows no point), flags as True/False.
//
// The file appears only complete: every node must hold a hit tuple (not the
// place of a new node, nor a single reduced hit) and every offset must name
// an entry of its target's node list; otherwise Error names the contig and
// the node, and an earlier file of that name stays as it was.
// Cost: linear in the nodes, hits and letters of the pool.
#include <string>
#include <vector>

#include "records/contig.h"

namespace lumoro {

void writemfafile(const std::string& infile, const std::vector<contig*>& contigpool);

}  // namespace lumoro
