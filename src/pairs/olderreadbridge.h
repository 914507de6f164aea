#pragma once
// The older read-bridge linkers, over node objects (materead_o) and over
// node slots (smateread_o): one algorithm, written once.
//
// Read r is placed through the nodes (slots) of its first and last k-mer,
// entries 2r and 2r + 1 of `nodepool`, after the node positions of the whole
// pool have been recorded (setnodeinfo / ssetnodeinfo) at entry. Contigs
// whose start and end both hold links when the call begins are set aside:
// they take no part and are appended, untouched apart from their nodes'
// placements, after the fused candidates. Every other contig is a candidate:
// fresh, and at each end distance 1 when that end holds links already (a
// joined end: it keeps them and never takes a read link) or `nodelength`
// when it is free.
//
// For each read whose two ends lie on two different candidates, the four
// crossings of singlelink.h are tried in order, each whatever became of the
// others: a crossing applies when its span is below the read's k-mer count n
// (gap = n - span); it is accepted when the gap is strictly below the
// distance of both facing ends and, where the ends overlap
// (k_mer - gap > 0 letters), the two contigs agree over the overlap. An
// accepted crossing links the two ends (an end that held a read link gives
// it up, and its old partner's facing end becomes free), gives both the gap
// as distance and both the read's letters between the ends (gap - k_mer of
// them, those at or beyond k_mer + cl1 - 1 along the read when it leaves c1
// through its end; when it leaves c1 through its start and enters c2 as
// stored, those ending k_mer + cp2 letters before the read's end, so that a
// read record whose k-mer count was made at another k_mer still gives the
// letters next to c2), each in its contig's orientation. Reads are taken
// in order, and a link stays until a strictly shorter gap shows at one of
// its ends.
//
// `nodelength`, the distance of a free end and the fuser's no-link value, is
// the largest k-mer count of any read record (materead_o) or the largest
// length of any read text (smateread_o), over the whole read pool.
//
// Returns the fused candidates (chainfusing.h; a walk never enters a
// set-aside contig) followed by the set-aside contigs, both in input order.
// The list passed in is not changed; its records and nodes are. Prints
// nothing.
//
// Throws Error, before anything is changed, when the read pool is empty,
// when `nodepool` has an odd length or more pairs than the pool has reads,
// or when an entry of `nodepool` is missing; when a node that a read reaches
// (materead_o) holds contiginfo that is not a placement, and when a read
// that crosses both contigs reversed holds a letter without a complement
// (the changes made for earlier reads then stay).
//
// Cost: one pass over the pairs with a fixed number of hash lookups each,
// plus the overlap comparisons (fewer than k_mer letters) and gap letters of
// the accepted crossings, then the fuser.
#include <vector>

#include "input/readpool.h"
#include "records/contig.h"
#include "records/node.h"
#include "records/nodeslot.h"
#include "records/read.h"
#include "records/scontig.h"

namespace lumoro {

std::vector<contig*> materead_o(const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool,
                                const std::vector<read*>& readpool);

std::vector<scontig*> smateread_o(const std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                                  const ReadPool& readpool);

}  // namespace lumoro
