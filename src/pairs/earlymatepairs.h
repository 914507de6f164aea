#pragma once
// The early mate-pair linker: contig ends are linked from mate pairs whose
// two reads each carry one mapping hit, one link per end (singlelink.h), and
// the linked chains are fused (chainfusing.h).
//
// A pair is two reads on one strand, the second downstream of the first,
// `pairlength` k-mer positions from the start of the first read's window to
// the start of the second's, both counted. `pairlength` is estimated once
// from the pairs whose two hits lie on one contig of the pool in one
// orientation (estimatepairlength, insertsize.h); such pairs link nothing.
//
// The pass:
// 1. Reset: every contig of the pool fresh, both ends free (distance
//    `nodelength`), its four link lists and both gap texts emptied.
// 2. For each pair, in order, whose hits lie on two different contigs of
//    the pool: the crossing is (first hit forward, second hit forward);
//    with its span t (singlelink.h, cl counted from the contig's letters:
//    len + 1 - k_mer - offset), a pair with t >= pairlength is skipped; else
//    the predicted distance is d = pairlength - t. It is accepted only when
//    d is strictly below both facing ends' distances. A d below k_mer is
//    then refined by the overlap found near k_mer - d letters (inoverlap) at
//    the junction: none found, or one of k_mer letters or more (the fuser
//    would write shared letters twice), drops the pair; else d = k_mer -
//    overlap, not compared again. The two facing ends are linked (an end
//    that held a link gives it up, and its old partner's end becomes free)
//    and both get the distance d and, for d above k_mer, d - k_mer letters
//    "N" as gap letters (none otherwise).
// 3. The pool is fused with `nodelength` as the no-link distance.
//
// Returns the fused pool (chainfusing.h). Prints nothing, writes no file.
//
// Throws Error before changing anything when `nodepool` has an odd length,
// when a query does not hold one mapping hit, and when no pair qualifies for
// the pair-length estimate.
//
// Cost: the estimate (linear plus a sort), one pass over the pairs with one
// hash lookup per hit and, for short distances, one overlap search of about
// k_mer / 10 lengths; then the fuser.
#include <cstdint>
#include <vector>

#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

std::vector<contig*> matepair_old(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
                                  std::int64_t nodelength = 100);

}  // namespace lumoro
