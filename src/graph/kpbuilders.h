#pragma once
// Kp-graph nodes built inside the program: a node gathers the k-mers that
// are linked by steps within p_mer, in either orientation, each member's
// `direction` giving its orientation in the node. Candidates come from a
// seed index over p_mer + 1 blocks of i_mer letters (two k-mers within p_mer
// share at least one whole block) and are confirmed by the companion
// library's indistance. The three builders give the same nodes; they differ
// in what they print and in how they keep the seed index.
#include <vector>

#include "records/arena.h"
#include "records/kmer.h"
#include "records/node.h"

namespace lumoro {

// Cursor-cell seed index, buckets deleted once emptied; sets every k-mer's
// `direction` true first and readies `dlist`. Needs an integer i_mer >= 1
// with (p_mer + 1) * i_mer <= k_mer.
std::vector<node*> builddozerur(const std::vector<kmer*>& kmerpool, arena<node>& nodes);
// Cursor-cell seed index over the keys of getseedsequencelist; prints the
// parameters first and leaves the first k-mer's `direction` as it is.
std::vector<node*> obuilddozerur(const std::vector<kmer*>& kmerpool, arena<node>& nodes);
// Seed index of one list per key, scanned in place, memoised per node.
std::vector<node*> builddozerur2(const std::vector<kmer*>& kmerpool, arena<node>& nodes);

}  // namespace lumoro
