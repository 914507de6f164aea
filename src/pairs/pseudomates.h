#pragma once
// Pseudo-mate linking: contig ends are linked through pieces of long
// sequences whose first and last k-mers map onto two different contigs, one
// link per end (singlelink.h), and the linked chains are fused
// (chainfusing.h). The self-mate tool calls it once per piece length and
// goes on with the pool it returns.
//
// Inputs: `nodepool` is a hit-pair list (entries 2k and 2k + 1: the head and
// tail queries of pair k, each holding exactly one mapping hit), `readpool`
// its owners (entry k: the piece of pair k, with its letters and its k-mer
// count `kl`). A hit names its contig, the offset of the k-mer in the
// contig's forward sequence, and whether the k-mer matches that sequence.
//
// The check: chosen once per call by the parameter `metric`: "approximate"
// gives withindistance (mismatches only), "unconditional" gives
// distancetrue, and "alignment" or any other text the companion library's
// aligndistance6. With "unconditional" only, `nodelength` is lowered to
// c_number + k_mer - 1 when it is larger.
//
// The pass:
// 1. Reset: every contig of the pool fresh, both ends free (distance
//    `nodelength`), its four link lists and both gap texts emptied, so that
//    links left by an earlier pass (the fused pool of the previous piece
//    length) never stand in for this pass's links.
// 2. For each pair, in order, whose two hits lie on two different contigs
//    of the pool: the crossing is (head forward, tail forward); with span t
//    (singlelink.h, cl counted from the contig's letters:
//    len + 1 - k_mer - offset) and the piece's kl, a pair with t >= kl is
//    skipped; else gap g = kl - t. The pair is accepted when g is strictly
//    below both facing ends' distances, the ends agree over any overlap
//    (k_mer - g letters), and the check holds first for the stretch of the
//    head contig that the piece covers (h letters, turned to the piece's
//    orientation, against the piece's first h letters), then for the tail
//    contig's (m letters, against the piece's last m), each with tolerance
//    letters / m_mer. An accepted pair links the two facing ends (taking
//    over an end that held a longer link, whose old partner's end becomes
//    free), gives both the distance g and both the piece's letters between
//    the two stretches, each in its contig's orientation.
// 3. The pool is fused with `nodelength` as the no-link distance.
// `m_mer` is read only when a pair reaches the check (whatever the check,
// distancetrue included, since its tolerance is formed all the same), and is
// never derived here.
//
// Returns the fused pool (chainfusing.h): every contig of the pool that is
// not absorbed, in pool order, each grown along its links. Prints nothing.
//
// Throws Error before changing anything when `nodepool` has an odd length,
// or `readpool` holds fewer pieces than there are pairs or an empty entry;
// when a reached query does not hold one hit, or holds one at a negative
// offset; when a pair reaches the check while m_mer is not a whole number of
// at least 1 (unset included; the error names m_mer, and the links of the
// earlier pairs stay); and whatever the check, the reverse complement or the
// fuser throw.
//
// Cost: one pass over the pairs, one hash lookup per hit, the overlap
// comparison and the two checks only for pairs that pass the distance tests
// (the tail check only after the head check held), then the fuser.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/contig.h"
#include "records/node.h"
#include "records/read.h"

namespace lumoro {

// (contig stretch, piece stretch, tolerance) -> whether they agree.
using stretchcheck = bool (*)(std::string_view, std::string_view, std::int64_t);

// The check that accepts everything: true whatever its arguments.
bool distancetrue(std::string_view a, std::string_view b, std::int64_t c);

// The check that `metric` names (see above).
stretchcheck choosecheck(const std::string& metric);

std::vector<contig*> matepseudo(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
                                const std::vector<sread*>& readpool, std::int64_t nodelength = 100);

}  // namespace lumoro
